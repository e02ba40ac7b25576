#pragma once

// The vim25 objects a pool or vApp request is made of, built from the
// records, and the records read back from vim25. A built spec points into
// objects its builder owns: keep the builder until the call returns.

#include <list>
#include <string>
#include <vector>

#include "soapStub.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/records/vapp_records.h"

namespace VirtualWareRaw {

class ResourceConfigSpecBuilder {
 public:
  // Reservation, expandable reservation, limit and shares always set.
  explicit ResourceConfigSpecBuilder(const ResourcePoolConfig& config);
  ResourceConfigSpecBuilder(const ResourceConfigSpecBuilder&) = delete;
  ResourceConfigSpecBuilder& operator=(const ResourceConfigSpecBuilder&) = delete;
  ns1__ResourceConfigSpec& Spec() { return spec_; }

 private:
  static void Fill(ns1__ResourceAllocationInfo& info, ns1__SharesInfo& shares, ResourceAllocation& allocation);

  ResourcePoolConfig config_;
  ns1__SharesInfo cpuShares_;
  ns1__SharesInfo memoryShares_;
  ns1__ResourceAllocationInfo cpu_;
  ns1__ResourceAllocationInfo memory_;
  ns1__ResourceConfigSpec spec_;
};

class VAppConfigSpecBuilder {
 public:
  // Products and properties with the operation; member machines only when
  // asked (an update sends them, a creation does not).
  VAppConfigSpecBuilder(const VAppConfig& config, ns1__ArrayUpdateOperation operation, bool withEntities);
  VAppConfigSpecBuilder(const VAppConfigSpecBuilder&) = delete;
  VAppConfigSpecBuilder& operator=(const VAppConfigSpecBuilder&) = delete;
  ns1__VAppConfigSpec& Spec() { return spec_; }

 private:
  VAppConfig config_;
  ns1__VAppIPAssignmentInfo ipAssignment_;
  std::list<ManagedObjectReference> machines_;
  std::list<ns1__VAppEntityConfigInfo> entities_;
  std::list<ns1__VAppProductInfo> productInfos_;
  std::list<ns1__VAppProductSpec> products_;
  std::list<ns1__VAppPropertyInfo> propertyInfos_;
  std::list<ns1__VAppPropertySpec> properties_;
  ns1__VAppConfigSpec spec_;
};

// Present fields only; absent ones leave the record as it was.
void ReadAllocation(const ns1__ResourceAllocationInfo* info, ResourceAllocation& allocation);
// Appends one record per server entry; texts only where present.
void ReadVAppConfigInfo(const ns1__VAppConfigInfo& info, VAppConfig& config);

}  // namespace VirtualWareRaw
