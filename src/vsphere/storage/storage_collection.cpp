// The host's datastores and their clusters in one retrieval, made into the
// objects the client hands out.

#include "vsphere/conversion/storage/datastore_collection.h"
#include "vsphere/storage/storage_objects.h"

namespace VirtualWareRaw {
namespace {

// The access mode of the host's first mount that has one; empty when none.
std::string AccessModeOf(const std::vector<DatastoreMount>& mounts, const std::string& hostId) {
  for (const DatastoreMount& mount : mounts) {
    if (mount.hostId == hostId && mount.accessMode) return *mount.accessMode;
  }
  return {};
}

}  // namespace

void CollectStorages(const std::shared_ptr<VixSupp>& supp, const VixApiVersion& version, const std::string& hostId,
                     const std::string& datacenterId, StorageCollection& result) {
  StorageCollection collected;
  RetrieveHostStorages(
      supp, version, hostId,
      [&](const std::string& id, const DatastoreValues& values, const std::vector<DatastoreMount>& mounts) {
        collected.storages.push_back(
            std::make_shared<VixStorageImpl>(supp, id, values, datacenterId, AccessModeOf(mounts, hostId)));
      },
      [&](StorageClusterValues values) {
        collected.clusters.push_back(std::make_shared<VixStorageClusterImpl>(std::move(values)));
      });
  result.storages.swap(collected.storages);
  result.clusters.swap(collected.clusters);
}

}  // namespace VirtualWareRaw
