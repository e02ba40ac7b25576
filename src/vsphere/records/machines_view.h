#pragma once

// The inventory a machines view keeps: one plain record per folder,
// datacenter, virtual machine, compute resource, host and resource pool or
// vApp, copied out of the server's replies. All records are values: copies
// are deep and nothing points into a SOAP context.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vsphere/vm/devices/net_adapter.h"
#include "vsphere/vocabulary/guest_os_types.h"
#include "vsphere/vocabulary/virtualization_kinds.h"
#include "vsphere/vocabulary/vsphere_states.h"

namespace VirtualWareRaw {

// One NIC as the guest's tools report it ("guest.net").
struct GuestNicInfo {
  std::wstring Network;
  std::string MacAddress;
  std::vector<std::string> IpAddresses;
  bool Connected = false;
  std::int32_t DeviceKey = 0;
};

// One virtual machine; a field whose property the server did not send
// keeps its default.
struct VMDescription {
  std::string Id;
  std::string HostId;  // "runtime.host"
  std::wstring Name;   // decoded inventory name
  std::string BiosUuid;
  std::string InstanceUuid;
  VMPowerState PowerState = VMPowerState::Unknown;
  std::int64_t MemoryMB = 0;
  std::int32_t CpuCount = 0;
  std::int32_t CoresPerSocket = 1;
  std::vector<VixNetAdapterImpl> NetworkAdapters;  // of "config.hardware.device"
  std::wstring Annotation;
  std::string VmxPath;
  VMConnectionState ConnectionState = VMConnectionState::Connected;
  // 1 primary, 2 any other role, 0 without fault tolerance.
  std::int32_t FaultToleranceRole = 0;
  FaultToleranceType FaultToleranceKind = FaultToleranceType::Unset;
  bool IsTemplate = false;
  std::vector<std::int32_t> EffectiveRoles;
  std::string HardwareVersion;
  std::string ResourcePoolId;
  std::int64_t CommittedBytes = 0;
  std::int64_t UncommittedBytes = 0;
  std::string ParentId;
  std::vector<std::pair<std::wstring, std::wstring>> ExtraConfig;
  GuestOsType GuestOs = GuestOsType::Unknown;
  std::string GuestFullName;
  bool ToolsOk = false;
  bool ToolsOld = false;
  std::wstring GuestHostName;
  std::vector<GuestNicInfo> GuestNics;
  std::vector<std::string> DatastoreIds;
  std::map<std::int32_t, std::wstring> CustomValues;  // by custom-field key
};

struct FolderRecord {
  std::string Id;
  std::wstring Name;
  std::string ParentId;
};

struct DatacenterRecord {
  std::string Id;
  std::wstring Name;
  std::string ParentId;
  std::string VmFolderId;
};

// A "ComputeResource", or a cluster ("ClusterComputeResource").
struct ComputeResourceRecord {
  std::string Id;
  std::wstring Name;
  std::string ParentId;
  std::string ResourcePoolId;
  bool IsCluster = false;
  std::vector<std::string> HostIds;
};

struct HostRecord {
  std::string Id;
  std::wstring Name;
  std::string Uuid;
  std::string ParentId;
  HostConnectionState ConnectionState = HostConnectionState::Connected;
  bool InMaintenanceMode = false;
};

// A "ResourcePool", or a vApp ("VirtualApp").
struct ResourcePoolRecord {
  std::string Id;
  std::wstring Name;
  std::string ParentId;
  bool IsVApp = false;
};

struct MachinesView {
  std::vector<FolderRecord> Folders;
  std::vector<DatacenterRecord> Datacenters;
  std::vector<VMDescription> VirtualMachines;
  std::vector<ComputeResourceRecord> ComputeResources;
  std::vector<HostRecord> Hosts;
  std::vector<ResourcePoolRecord> ResourcePools;
};

// The view as callers see it: hosts that are not connected or are in
// maintenance mode are gone, and with them standalone compute resources
// left without a host (a cluster stays, even empty); machines that are
// not connected are gone. Folders, datacenters and pools stay.
MachinesView CleanUpMachinesView(MachinesView view);

// The host id is empty or the machine's.
bool MatchesHost(const VMDescription& description, const std::string& hostId);

}  // namespace VirtualWareRaw
