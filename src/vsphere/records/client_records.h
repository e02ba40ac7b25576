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

#include "vsphere/records/storage_summary.h"

namespace VirtualWareRaw {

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
