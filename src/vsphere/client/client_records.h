#pragma once

// Plain records the client hands out about its host or vCenter: what a
// virtual machine placed there can use (config target), where new machines
// go by default, and the custom fields of a vCenter.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace VirtualWareRaw {

// One datastore; sizes in MiB (the server's bytes shifted right by 20 bits).
struct StorageSummary {
  std::string Id;
  std::string Name;
  std::string Url;
  std::int64_t FreeSpaceMB = 0;
  std::int64_t CapacityMB = 0;
  // Own datastore kind: 0 unknown, 1 VMFS, 2 NAS, 3 local, 4 vSAN, 5 VVOL, 6 PMEM, 7 other.
  std::int32_t Type = 0;
  // Own maintenance state: 0 normal, 1 entering, 2 in maintenance.
  std::int32_t MaintenanceMode = 0;
  bool Accessible = false;
};

struct DistributedPortGroupInfo {
  std::string id;
  std::string key;
  std::string name;
  std::string switchUuid;
  std::string switchName;
  bool isUplink = false;
};

struct ConfigTargetInfo {
  std::vector<StorageSummary> datastores;
  // Network id and name.
  std::vector<std::pair<std::string, std::string>> networks;
  // Only through a vCenter.
  std::vector<DistributedPortGroupInfo> portGroups;
};

// Where a new virtual machine goes when nothing else is said.
struct DefaultHostAttributes {
  std::string vmFolderId;
  std::string resourcePoolId;
  std::string datacenterId;
};

struct CustomField {
  std::int32_t key = 0;
  std::wstring name;

  bool operator==(const CustomField&) const = default;
};

// Role id to its privilege ids.
using RoleMap = std::map<std::int32_t, std::set<std::string>>;

}  // namespace VirtualWareRaw
