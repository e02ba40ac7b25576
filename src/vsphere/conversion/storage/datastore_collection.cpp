/*
 * Collects a host's datastores and their clusters in one property collector request and converts
 * the replies to plain records. HostStorageBuilder describes the walk from the host, the property
 * specs name what to read, and a dispatcher sends each returned object by its type to
 * HandleDatastore or HandleStoragePod, which call the caller's handlers. DatastoreMountsValue and
 * SearchResultPaths convert single values and can also be used without the collection.
 */
#include "vsphere/conversion/storage/datastore_collection.h"

#include "soapH.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/collector/property_collector.h"
#include "vsphere/connection/collector/result_handlers.h"
#include "vsphere/connection/collector/spec_builders.h"
#include "vsphere/connection/value_as.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

using detail::ValueAs;

// The rule names identify the two traversals within one request, so they must differ from each
// other.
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
    // Makes the walk go on from a datastore to its parent. This refers to the cluster rule, so
    // that rule must be in the request as well, which operator() sees to under the same flag.
    if (withClusters_) toStorage_->AddSelectSpec(toCluster_->GetSelectionSpec());
  }
  HostStorageBuilder(const HostStorageBuilder&) = delete;
  HostStorageBuilder& operator=(const HostStorageBuilder&) = delete;

  void operator()(std::vector<ns1__SelectionSpec*>& specs) const {
    specs.push_back(toStorage_->GetTraversalSpec());
    if (withClusters_) specs.push_back(toCluster_->GetTraversalSpec());
  }

 private:
  // Declared first because the constructor initializes members in this order and its body reads
  // the flag together with both specs.
  bool withClusters_;
  std::unique_ptr<TraversalSpec> toStorage_;
  std::unique_ptr<TraversalSpec> toCluster_;
};

// Needs both objects because the maximum file size comes from the info and the rest from the
// summary. Sizes are passed on as the server sends them, unlike those of a cluster, which are
// converted to MiB. An absent uncommitted size or maintenance mode leaves the record's default.
DatastoreValues ReadDatastoreValues(const ns1__DatastoreSummary& summary, const ns1__DatastoreInfo& info) {
  DatastoreValues values;
  values.name = summary.name;
  values.url = summary.url;
  values.type = summary.type;
  values.accessible = summary.accessible;
  values.capacity = summary.capacity;
  values.freeSpace = summary.freeSpace;
  if (summary.uncommitted != nullptr) values.uncommitted = *summary.uncommitted;
  if (summary.maintenanceMode != nullptr) values.maintenanceMode = *summary.maintenanceMode;
  values.maxFileSize = info.maxFileSize;
  return values;
}

// The property callbacks only note what they find, and the conversion waits until the dispatch is
// done, so the order of the properties in the reply does not matter. The noted pointers belong to
// the content and are used only within this call.
void HandleDatastore(const DatastoreHandler& onDatastore, ns1__ObjectContent* content) {
  const ns1__DatastoreSummary* summary = nullptr;
  const ns1__DatastoreInfo* info = nullptr;
  std::vector<DatastoreMount> mounts;
  DispatchProperties(
      {{DatastoreNames::kSummary,
        [&](ns1__DynamicProperty* property) { summary = ValueAs<ns1__DatastoreSummary>(property->val); }},
       {DatastoreNames::kInfo, [&](ns1__DynamicProperty* property) { info = ValueAs<ns1__DatastoreInfo>(property->val); }},
       {DatastoreNames::kHost,
        [&](ns1__DynamicProperty* property) {
          // A datastore without a readable host list is still reported, with no mounts.
          const auto list = DatastoreMountsValue(property->val);
          if (list) mounts.insert(mounts.end(), list->begin(), list->end());
        }}},
      content);
  if (summary == nullptr || info == nullptr) return;
  onDatastore(content->obj->__item, ReadDatastoreValues(*summary, *info), mounts);
}

// Unlike a datastore, a cluster is reported even when its properties are missing or of another
// type; the record then holds its id and defaults for the rest.
void HandleStoragePod(const StorageClusterHandler& onCluster, ns1__ObjectContent* content) {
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
          if (const auto flag = BooleanValue(property->val)) values.storageDrsEnabled = *flag;
        }},
       {FolderNames::kChildEntity,
        [&](ns1__DynamicProperty* property) {
          const auto children = ReferenceIdsValue(property->val);
          if (children) values.storageIds.insert(values.storageIds.end(), children->begin(), children->end());
        }}},
      content);
  onCluster(std::move(values));
}

}  // namespace

void RetrieveHostStorages(const std::shared_ptr<VixSupp>& supp, const VixApiVersion& version,
                          const std::string& hostId, const DatastoreHandler& onDatastore,
                          const StorageClusterHandler& onCluster) {
  // The selection and the host must stay alive until RetrieveContents returns: the object spec's
  // callback holds the selection by reference, and the spec is given the host's address.
  const HostStorageBuilder selection(version);
  ManagedObjectReference host = Ref::Host(hostId);
  CombinedPropertySpec<ns1__ObjectSpec> objectSpecs(
      {MakeObjectSpec(&host, false, [&selection](std::vector<ns1__SelectionSpec*>& specs) { selection(specs); })});

  const ObjectTypeDispatcher<ns1__ObjectContent> dispatcher(
      {{TypeNames::kDatastore, [&onDatastore](ns1__ObjectContent* content) { HandleDatastore(onDatastore, content); }},
       {TypeNames::kStoragePod, [&onCluster](ns1__ObjectContent* content) { HandleStoragePod(onCluster, content); }}});

  CombinedPropertySpec<ns1__PropertySpec> propertySpecs(
      {MakePropertySpec(TypeNames::kDatastore, false,
                        {DatastoreNames::kSummary, DatastoreNames::kInfo, DatastoreNames::kHost})});
  // The two version steps differ: major 3 stops at the datastores, major 4 also walks to their
  // parents but requests no cluster properties, and major 5 or later requests both.
  if (version.major >= 5) {
    propertySpecs.Add(MakePropertySpec(TypeNames::kStoragePod, false,
                                       {DatastoreNames::kSummary, DatastoreNames::kPodStorageDrsEnabled,
                                        FolderNames::kChildEntity}));
  }

  RetrieveContents(supp, objectSpecs, propertySpecs, MakeContentsHandler(dispatcher, nullptr));
}

std::optional<std::vector<DatastoreMount>> DatastoreMountsValue(ReplyValue value) {
  const auto* list = ValueAs<ns1__ArrayOfDatastoreHostMount>(value);
  if (list == nullptr) return std::nullopt;
  std::vector<DatastoreMount> mounts;
  for (const ns1__DatastoreHostMount* mount : list->DatastoreHostMount) {
    // An entry without a key cannot be tied to a host, so it is dropped.
    if (mount == nullptr || mount->key == nullptr) continue;
    DatastoreMount& entry = mounts.emplace_back();
    entry.hostId = mount->key->__item;
    // Without mount information the host stays in the list and its access mode keeps the default.
    if (mount->mountInfo != nullptr) entry.accessMode = mount->mountInfo->accessMode;
  }
  return mounts;
}

// A search that found nothing gives an empty list, while nullopt means that the value was no
// search result. Paths are copied as the entries hold them, with no folder put in front.
std::optional<std::list<std::string>> SearchResultPaths(ReplyValue result) {
  const auto* found = ValueAs<ns1__HostDatastoreBrowserSearchResults>(result);
  if (found == nullptr) return std::nullopt;
  std::list<std::string> paths;
  for (const ns1__FileInfo* file : found->file) {
    if (file != nullptr) paths.push_back(file->path);
  }
  return paths;
}

}  // namespace VirtualWareRaw
