/*
 * Holds datastores and clusters as plain values, so the getters answer from fields without a
 * request. Only CreateFolder, DeleteFolder and FindFiles go through the session, and they leave
 * the stored values alone: free space, for instance, stays as first read. CollectStorages makes
 * both kinds of object, and Clone copies one member by member.
 */
#pragma once

// The datastore and datastore-cluster objects behind the storage
// interfaces: values copied out of the reply when they are made, never
// read again; a datastore keeps the session for its file operations.

#include <list>
#include <memory>
#include <string>

#include "vsphere/records/storage_records.h"
#include "vsphere/storage/vix_storage.h"

namespace VirtualWareRaw {

class VixStorageImpl final : public VixStorageEx {
 public:
  // 0x530157 when the summary's type is none of the known kinds.
  VixStorageImpl(std::shared_ptr<VixSupp> supp, std::string id, const DatastoreValues& values,
                 std::string datacenterId, const std::string& accessModeText);

  // The reference points into this object and must not outlive it.
  const std::string& GetId() override { return id_; }
  std::string GetName() override { return name_; }
  std::string GetUrl() override { return url_; }
  DatastoreAccessMode GetAccessMode() override { return accessMode_; }
  std::uint64_t GetFreeSpaceMB() override { return freeSpaceMB_; }
  std::uint64_t GetMaxFileSize() override { return maxFileSize_; }
  std::uint64_t GetCapacityMB() override { return capacityMB_; }
  std::uint64_t GetUncommittedMB() override { return uncommittedMB_; }
  DatastoreType GetType() override { return type_; }
  DatastoreMaintenanceMode GetMaintenanceMode() override { return maintenanceMode_; }
  bool IsAccessible() override { return accessible_; }

  void CreateFolder(const std::string& path, bool createParents) override;
  void DeleteFolder(const std::string& path) override;
  std::list<std::string> FindFiles(const std::string& path, const std::vector<std::string>& patterns) override;

  std::unique_ptr<VixStorage> Clone() override { return std::make_unique<VixStorageImpl>(*this); }

 private:
  // A clone copies this pointer, so the original and its clones share one session and keep it
  // alive together.
  std::shared_ptr<VixSupp> supp_;
  std::string id_;
  // Also part of the paths sent to the server, not just for display.
  std::string name_;
  std::string url_;
  // Sent along when folders are created or deleted; FindFiles does not need it.
  std::string datacenterId_;
  std::uint64_t freeSpaceMB_ = 0;
  // In bytes, unlike the MB fields around it; 0 also stands for a negative value from the server.
  std::uint64_t maxFileSize_ = 0;
  // Unknown is only the value before the constructor has parsed the type, which throws if it stays
  // Unknown.
  DatastoreType type_ = DatastoreType::Unknown;
  // Normal also covers a server that reports no mode.
  DatastoreMaintenanceMode maintenanceMode_ = DatastoreMaintenanceMode::Normal;
  DatastoreAccessMode accessMode_ = DatastoreAccessMode::Unknown;
  bool accessible_ = false;
  std::uint64_t capacityMB_ = 0;
  std::uint64_t uncommittedMB_ = 0;
};

class VixStorageClusterImpl final : public VixStorageClusterEx {
 public:
  VixStorageClusterImpl() = default;
  explicit VixStorageClusterImpl(StorageClusterValues values) : values_(std::move(values)) {}

  std::string GetId() override { return values_.id; }
  std::string GetName() override { return values_.name; }
  std::uint64_t GetFreeSpaceMB() override { return values_.freeSpaceMB; }
  std::uint64_t GetCapacityMB() override { return values_.capacityMB; }
  bool IsStorageDrsEnabled() override { return values_.storageDrsEnabled; }
  void GetStorageIds(std::list<std::string>& ids) override {
    // Assignment replaces what the list held, so a caller gathering several clusters needs a
    // separate list for each. The test skips copying the list onto itself.
    if (&ids != &values_.storageIds) ids = values_.storageIds;
  }

  std::unique_ptr<VixStorageCluster> Clone() override { return std::make_unique<VixStorageClusterImpl>(*this); }

 private:
  // Plain values without a session, so a cluster or its clone can be used without any connection.
  StorageClusterValues values_;
};

}  // namespace VirtualWareRaw
