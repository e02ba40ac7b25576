// The host's datastores and their clusters in one retrieval: from the host
// along "datastore" and, from API 4 on, each datastore's "parent".

#include <map>

#include "soapH.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/collector/property_collector.h"
#include "vsphere/connection/collector/result_handlers.h"
#include "vsphere/connection/collector/spec_builders.h"
#include "vsphere/conversion/inventory/view_values.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/storage/storage_objects.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

using detail::ValueAs;

constexpr char kToStorageRule[] = "TraverseToStorage";
constexpr char kToStorageClusterRule[] = "TraverseToStorageCluster";

// The selection of the collection; lives on the caller's stack while the
// object spec refers to it.
class HostStorageBuilder {
 public:
  explicit HostStorageBuilder(const VixApiVersion& version)
      : withClusters_(version.major >= 4),
        toStorage_(MakeTraversalSpec(kToStorageRule, TypeNames::kHostSystem, HostNames::kDatastore, false)),
        toCluster_(MakeTraversalSpec(kToStorageClusterRule, TypeNames::kDatastore, CommonNames::kParent, false)) {
    if (withClusters_) toStorage_->AddSelectSpec(toCluster_->GetSelectionSpec());
  }
  HostStorageBuilder(const HostStorageBuilder&) = delete;
  HostStorageBuilder& operator=(const HostStorageBuilder&) = delete;

  void operator()(std::vector<ns1__SelectionSpec*>& specs) const {
    specs.push_back(toStorage_->GetTraversalSpec());
    if (withClusters_) specs.push_back(toCluster_->GetTraversalSpec());
  }

 private:
  bool withClusters_;
  std::unique_ptr<TraversalSpec> toStorage_;
  std::unique_ptr<TraversalSpec> toCluster_;
};

struct StorageCollectionState {
  std::shared_ptr<VixSupp> supp;
  std::string datacenterId;
  std::string hostId;
  std::vector<std::shared_ptr<VixStorageEx>> storages;
  std::vector<std::shared_ptr<VixStorageClusterEx>> clusters;
};

void HandleDatastore(StorageCollectionState& state, ns1__ObjectContent* content) {
  const ns1__DatastoreSummary* summary = nullptr;
  const ns1__DatastoreInfo* info = nullptr;
  // Host id to its access mode; the first mount of a host counts.
  std::map<std::string, std::string> accessModes;
  DispatchProperties(
      {{DatastoreNames::kSummary,
        [&](ns1__DynamicProperty* property) { summary = ValueAs<ns1__DatastoreSummary>(property->val); }},
       {DatastoreNames::kInfo, [&](ns1__DynamicProperty* property) { info = ValueAs<ns1__DatastoreInfo>(property->val); }},
       {DatastoreNames::kHost,
        [&](ns1__DynamicProperty* property) {
          const auto* mounts = ValueAs<ns1__ArrayOfDatastoreHostMount>(property->val);
          if (mounts == nullptr) return;
          for (const ns1__DatastoreHostMount* mount : mounts->DatastoreHostMount) {
            if (mount == nullptr || mount->key == nullptr || mount->mountInfo == nullptr) continue;
            accessModes.emplace(mount->key->__item, mount->mountInfo->accessMode);
          }
        }}},
      content);
  if (summary == nullptr || info == nullptr) return;
  const auto mode = accessModes.find(state.hostId);
  const std::string accessMode = mode != accessModes.end() ? mode->second : std::string();
  state.storages.push_back(std::make_shared<VixStorageImpl>(state.supp, content->obj->__item, *summary, *info,
                                                             state.datacenterId, accessMode));
}

void HandleStoragePod(StorageCollectionState& state, ns1__ObjectContent* content) {
  StorageClusterValues values;
  values.id = content->obj->__item;
  DispatchProperties(
      {{DatastoreNames::kSummary,
        [&](ns1__DynamicProperty* property) {
          const auto* summary = ValueAs<ns1__StoragePodSummary>(property->val);
          if (summary == nullptr) return;
          values.name = summary->name;
          values.capacityMB = BytesToMiB(summary->capacity);
          values.freeSpaceMB = BytesToMiB(summary->freeSpace);
        }},
       {DatastoreNames::kPodStorageDrsEnabled,
        [&](ns1__DynamicProperty* property) {
          if (const auto* flag = ValueAs<xsd__boolean>(property->val)) values.storageDrsEnabled = flag->__item;
        }},
       {FolderNames::kChildEntity,
        [&](ns1__DynamicProperty* property) {
          const auto* children = ValueAs<ns1__ArrayOfManagedObjectReference>(property->val);
          if (children == nullptr) return;
          for (const ns1__ManagedObjectReference* child : children->ManagedObjectReference) {
            if (child != nullptr) values.storageIds.push_back(child->__item);
          }
        }}},
      content);
  state.clusters.push_back(std::make_shared<VixStorageClusterImpl>(std::move(values)));
}

}  // namespace

void CollectStorages(const std::shared_ptr<VixSupp>& supp, const VixApiVersion& version, const std::string& hostId,
                     const std::string& datacenterId, StorageCollection& result) {
  const HostStorageBuilder selection(version);
  ManagedObjectReference host = Ref::Host(hostId);
  CombinedPropertySpec<ns1__ObjectSpec> objectSpecs(
      {MakeObjectSpec(&host, false, [&selection](std::vector<ns1__SelectionSpec*>& specs) { selection(specs); })});

  auto state = std::make_shared<StorageCollectionState>();
  state->supp = supp;
  state->datacenterId = datacenterId;
  state->hostId = hostId;
  const ObjectTypeDispatcher<ns1__ObjectContent> dispatcher(
      {{TypeNames::kDatastore, [state](ns1__ObjectContent* content) { HandleDatastore(*state, content); }},
       {TypeNames::kStoragePod, [state](ns1__ObjectContent* content) { HandleStoragePod(*state, content); }}});

  CombinedPropertySpec<ns1__PropertySpec> propertySpecs(
      {MakePropertySpec(TypeNames::kDatastore, false,
                        {DatastoreNames::kSummary, DatastoreNames::kInfo, DatastoreNames::kHost})});
  if (version.major >= 5) {
    propertySpecs.Add(MakePropertySpec(TypeNames::kStoragePod, false,
                                       {DatastoreNames::kSummary, DatastoreNames::kPodStorageDrsEnabled,
                                        FolderNames::kChildEntity}));
  }

  RetrieveContents(supp, objectSpecs, propertySpecs, MakeContentsHandler(dispatcher, nullptr));
  result.storages.swap(state->storages);
  result.clusters.swap(state->clusters);
}

}  // namespace VirtualWareRaw
