#pragma once

// The cluster configuration change that adds per-VM HA and DRS overrides:
// the spec of a ReconfigureCluster_Task, pointing into records of its own,
// which live as long as the object.

#include <list>
#include <vector>

#include "soapStub.h"
#include "vsphere/records/cluster_overrides.h"
#include "vsphere/records/managed_object_reference.h"

namespace VirtualWareRaw {

class ClusterOverridesSpec {
 public:
  ClusterOverridesSpec(const std::vector<HaOverride>& ha, const std::vector<DrsOverride>& drs);
  ClusterOverridesSpec(const ClusterOverridesSpec&) = delete;
  ClusterOverridesSpec& operator=(const ClusterOverridesSpec&) = delete;

  ns1__ClusterConfigSpec& Spec() { return spec_; }

 private:
  std::list<ManagedObjectReference> machines_;
  std::list<ns1__DasVmPriority> priorities_;
  std::list<ns1__DrsBehavior> behaviors_;
  std::list<bool> enabled_;
  std::list<ns1__ClusterDasVmConfigInfo> dasInfos_;
  std::list<ns1__ClusterDasVmConfigSpec> dasSpecs_;
  std::list<ns1__ClusterDrsVmConfigInfo> drsInfos_;
  std::list<ns1__ClusterDrsVmConfigSpec> drsSpecs_;
  ns1__ClusterConfigSpec spec_;
};

}  // namespace VirtualWareRaw
