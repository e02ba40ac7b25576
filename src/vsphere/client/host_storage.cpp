// The client's datastores, datastore clusters and their backing, and the
// host's service system: the datastores are collected once and again on
// each listing; what is handed out are copies that outlive later listings.

#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/services/vix_service_system.h"
#include "vsphere/storage/storage_backing.h"
#include "vsphere/storage/vix_storage.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

template <class Object>
std::vector<std::string> IdsOf(const std::vector<std::shared_ptr<Object>>& objects) {
  std::vector<std::string> ids;
  for (const auto& object : objects) ids.push_back(object->GetId());
  return ids;
}

// The pointer is borrowed from the collection and is good only while the collection keeps the
// object, so callers clone it at once. Null means that no object has the id.
template <class Object>
Object* FindById(const std::vector<std::shared_ptr<Object>>& objects, const std::string& id) {
  for (const auto& object : objects) {
    if (object->GetId() == id) return object.get();
  }
  return nullptr;
}

}  // namespace

// The new collection is filled aside and replaces the kept one only after CollectStorages returns,
// so an error thrown there leaves the previous one in use. The returned reference is good only
// until the next refresh.
const StorageCollection& VixClientImpl::GetStorages(bool refresh) {
  if (!Storages || refresh) {
    auto storages = std::make_unique<StorageCollection>();
    CollectStorages(provider_->GetSupp(), ApiVersion, HostId, GetDefaultHostAttributes().datacenterId, *storages);
    Storages = std::move(storages);
  }
  return *Storages;
}

void VixClientImpl::EnumStorages(std::vector<std::string>& ids) { ids = IdsOf(GetStorages(true).storages); }

// Searches the kept collection without a refresh, so a datastore added on the server since then is
// found only after EnumStorages or EnumStorageClusters has run; either one renews both lists.
std::unique_ptr<VixStorage> VixClientImpl::GetStorageById(const std::string& id) {
  VixStorageEx* storage = FindById(GetStorages(false).storages, id);
  if (storage == nullptr) throw MakePropertyError(COMMON_ERROR_LOCATION, id, CommonNames::kName);
  return storage->Clone();
}

void VixClientImpl::EnumStorageClusters(std::vector<std::string>& ids) { ids = IdsOf(GetStorages(true).clusters); }

std::unique_ptr<VixStorageCluster> VixClientImpl::GetStorageClusterById(const std::string& id) {
  VixStorageClusterEx* cluster = FindById(GetStorages(false).clusters, id);
  if (cluster == nullptr) throw MakePropertyError(COMMON_ERROR_LOCATION, id, CommonNames::kName);
  return cluster->Clone();
}

// Unlike the collection above, the backing has no refresh here: the first successful read serves
// later calls, each with its own clone.
std::unique_ptr<StorageBacking> VixClientImpl::GetStorageBacking() {
  if (!Backing) Backing = CreateDatastoreBacking(provider_->GetSupp(), HostId);
  return Backing->Clone();
}

std::unique_ptr<VixServiceSystem> VixClientImpl::GetServiceSystem() {
  return CreateVixServiceSystem(provider_->GetSupp(), HostId);
}

}  // namespace VirtualWareRaw
