#pragma once

// The datastores one ESX host can use and the datastore clusters they
// belong to, read once with one retrieval: immutable snapshots of that
// moment, shared by the collection and handed out as clones. A datastore
// also works on its folders and files through the session it keeps.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "vsphere/connection/vix_supp.h"
#include "vsphere/records/api_version.h"
#include "vsphere/vocabulary/vsphere_states.h"

namespace VirtualWareRaw {

class VixStorage {
 public:
  virtual ~VixStorage() = default;
  virtual const std::string& GetId() = 0;
  virtual std::string GetName() = 0;
  virtual std::string GetUrl() = 0;
  // As the collecting host mounts it.
  virtual DatastoreAccessMode GetAccessMode() = 0;
  virtual std::uint64_t GetFreeSpaceMB() = 0;
  // Bytes.
  virtual std::uint64_t GetMaxFileSize() = 0;
  virtual std::uint64_t GetCapacityMB() = 0;
  virtual std::uint64_t GetUncommittedMB() = 0;
  virtual DatastoreType GetType() = 0;
  virtual DatastoreMaintenanceMode GetMaintenanceMode() = 0;
  virtual bool IsAccessible() = 0;

  // Paths are relative to the datastore. 0x530079 on a refusal, with the
  // cause 0x5300DF when the folder exists.
  virtual void CreateFolder(const std::string& path, bool createParents) = 0;
  // Waits for the server's task; 0x5300A0 on a refusal.
  virtual void DeleteFolder(const std::string& path) = 0;
  // The paths of the entries of one folder ("" for the root) matching the
  // server's wildcard patterns, in the server's order. 0x53002C without a
  // browser, 0x530111 on a refusal or a result of another type.
  virtual std::list<std::string> FindFiles(const std::string& path, const std::vector<std::string>& patterns) = 0;
};

class VixStorageEx : public VixStorage, public Cloner<VixStorage> {};

class VixStorageCluster {
 public:
  virtual ~VixStorageCluster() = default;
  virtual std::string GetId() = 0;
  virtual std::string GetName() = 0;
  virtual std::uint64_t GetFreeSpaceMB() = 0;
  virtual std::uint64_t GetCapacityMB() = 0;
  virtual bool IsStorageDrsEnabled() = 0;
  // Replaces the list with the ids of every member datastore, also those the host does not see.
  virtual void GetStorageIds(std::list<std::string>& ids) = 0;
};

class VixStorageClusterEx : public VixStorageCluster, public Cloner<VixStorageCluster> {};

struct StorageCollection {
  // Both in the order of the server's reply.
  std::vector<std::shared_ptr<VixStorageEx>> storages;
  std::vector<std::shared_ptr<VixStorageClusterEx>> clusters;
};

// The host's datastores and, from API 5 on, their clusters. The datastores
// name the datacenter in their file operations. The result is replaced only
// on success. 0x530157 for a datastore type outside the known kinds;
// datastores without summary or info are left out.
void CollectStorages(const std::shared_ptr<VixSupp>& supp, const VixApiVersion& version, const std::string& hostId,
                     const std::string& datacenterId, StorageCollection& result);

}  // namespace VirtualWareRaw
