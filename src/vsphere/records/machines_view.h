#pragma once

// The client's picture of the inventory around its virtual machines: one
// record per folder, datacenter, virtual machine, compute resource, host and
// resource pool (vApps included) that the machine view reaches, each keyed by
// its managed-object id. Plain values: nothing points into a SOAP context.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vsphere/records/device_records.h"

namespace VirtualWareRaw {

struct FolderInfo {
  std::string id;
  std::wstring name;
  std::string parentId;
  std::vector<std::string> childTypes;
  std::vector<std::int32_t> effectiveRole;
};

struct DatacenterInfo {
  std::string id;
  std::wstring name;
  std::string parentId;
  std::vector<std::int32_t> effectiveRole;
};

struct ComputeResourceInfo {
  std::string id;
  std::wstring name;
  bool isCluster = false;
  std::string parentId;
  std::vector<std::string> hostIds;
};

struct HostInfo {
  std::string id;
  // Made from the MAC addresses of the host's physical NICs.
  std::string uuid;
  std::wstring name;
  std::string parentId;
  std::vector<std::string> macAddresses;
  // Own host connection state: 0 connected, 1 not responding, 2 disconnected.
  std::int32_t connectionState = 0;
  bool inMaintenance = false;
};

struct ResourcePoolInfo {
  std::string id;
  std::wstring name;
  bool isVApp = false;
  std::string parentId;
  // The compute resource that owns the pool.
  std::string ownerId;
  std::vector<std::int32_t> effectiveRole;
  // vApps only.
  std::string parentFolderId;
};

struct VMGuestInfo {
  // Own guest operating system value.
  std::int32_t guestOs = 0;
  std::string guestFullName;
  bool toolsCurrent = false;
  bool toolsOld = false;
  std::wstring hostName;
  std::vector<std::string> ipAddresses;
};

struct VirtualMachineDiskFile {
  std::string fileName;
  // Own disk mode: 0 other, 1 persistent, 2 independent persistent, 3 independent nonpersistent.
  std::int32_t diskMode = 0;

  bool operator==(const VirtualMachineDiskFile&) const = default;
};

// One virtual machine of the view.
struct VirtualMachine {
  std::string id;
  std::string hostId;
  // Derived after each result: the datacenter above the machine's host.
  std::string datacenterId;
  std::wstring name;
  // Derived after each result: the name of the host's compute resource.
  std::wstring computeResourceName;
  std::string uuid;
  std::string instanceUuid;
  // Own power state: 1 running, 2 stopped, 3 suspended, 5 unknown.
  std::int32_t powerState = 5;
  std::int64_t memoryMB = 0;
  std::int32_t cpuCount = 0;
  std::int32_t coresPerSocket = 1;
  std::vector<NetAdapterRecord> networkAdapters;
  std::wstring annotation;
  std::string vmxPath;
  // Own VM connection state: 0 connected ... 4 invalid.
  std::int32_t connectionState = 4;
  // 0 none, 1 primary, 2 secondary.
  std::int32_t faultToleranceRole = 0;
  std::int32_t faultToleranceType = 0;
  bool isTemplate = false;
  std::vector<VirtualMachineDiskFile> diskFiles;
  std::vector<std::int32_t> effectiveRole;
  std::string hardwareVersion;
  std::string resourcePoolId;
  std::int64_t committedStorage = 0;
  std::int64_t uncommittedStorage = 0;
  std::string parentId;
  std::map<std::wstring, std::wstring> extraConfig;
  VMGuestInfo guest;
  std::vector<std::string> datastoreIds;
  std::vector<std::pair<std::int32_t, std::wstring>> customValues;
  // Filled by the machine object's description read only.
  std::vector<std::string> datastoreNames;
  bool efiSecureBoot = false;
  bool changeTracking = false;
};

using VMDescription = VirtualMachine;

struct MachinesView {
  std::vector<FolderInfo> folders;
  std::vector<DatacenterInfo> datacenters;
  std::vector<VirtualMachine> machines;
  std::vector<ComputeResourceInfo> computeResources;
  std::vector<HostInfo> hosts;
  std::vector<ResourcePoolInfo> resourcePools;
};

// What a caller is shown: hosts that are not connected or are in
// maintenance leave (with their ids from the compute resources, and the
// standalone compute resources left without hosts), then the machines that
// are not connected. Clusters without hosts stay.
void CleanUpMachinesView(MachinesView& view);

// The host id is empty or the machine's.
bool MatchesHost(const VirtualMachine& machine, const std::string& hostId);

}  // namespace VirtualWareRaw
