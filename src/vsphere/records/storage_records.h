#pragma once

// Datastores, datastore clusters and the volumes behind them as the host
// reports them, copied out of the reply. Byte counts as the server sends
// them unless a name says MB.

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace VirtualWareRaw {

// A datastore's "summary" and "info".
struct DatastoreValues {
  std::string name;
  std::string url;
  // The server's type text ("VMFS", "NFS"...).
  std::string type;
  bool accessible = false;
  std::int64_t capacity = 0;
  std::int64_t freeSpace = 0;
  std::optional<std::int64_t> uncommitted;
  std::optional<std::string> maintenanceMode;
  std::int64_t maxFileSize = 0;
};

// One entry of a datastore's "host" list.
struct DatastoreMount {
  std::string hostId;
  // None without mount information.
  std::optional<std::string> accessMode;
};

struct StorageClusterValues {
  std::string id;
  std::string name;
  std::uint64_t capacityMB = 0;
  std::uint64_t freeSpaceMB = 0;
  bool storageDrsEnabled = false;
  std::list<std::string> storageIds;
};

struct LunInfo {
  std::string diskName;
  std::int32_t lunNumber = 0;
  std::string lunName;
};

struct IscsiTargetInfo {
  std::string address;
  std::string iScsiName;
  std::vector<LunInfo> luns;
};

struct IscsiAdapterInfo {
  std::string iScsiName;
  std::vector<IscsiTargetInfo> targets;
};

struct FcTargetInfo {
  std::uint64_t nodeWorldWideName = 0;
  std::uint64_t portWorldWideName = 0;
  std::vector<LunInfo> luns;
};

struct FcAdapterInfo {
  std::uint64_t nodeWorldWideName = 0;
  std::uint64_t portWorldWideName = 0;
  std::vector<FcTargetInfo> targets;
};

struct NasVolumeInfo {
  std::string name;
  std::string remoteHost;
  std::string remotePath;
};

struct VmfsVolumeInfo {
  std::string name;
  std::vector<IscsiAdapterInfo> iScsiAdapters;
  std::vector<FcAdapterInfo> fcAdapters;
};

// A host's mounted volumes by name; of two of one name the last counts.
struct HostStorageVolumes {
  std::map<std::string, NasVolumeInfo> nasVolumes;
  std::map<std::string, VmfsVolumeInfo> vmfsVolumes;
};

// The server's byte count in MiB, rounded down; a negative count (a broken
// answer) gives 0.
inline std::uint64_t BytesToMiB(std::int64_t bytes) {
  return bytes < 0 ? 0 : static_cast<std::uint64_t>(bytes) >> 20;
}

}  // namespace VirtualWareRaw
