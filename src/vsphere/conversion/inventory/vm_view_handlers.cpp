/*
 * Turns property collector results into the records of a MachinesView. An object is routed by its
 * type name, and an update first by its kind, to a RecordKeeper, which owns no data but edits one
 * list of the view and lets a RecordWrapper write the properties. When a batch is through,
 * Complete derives the fields that need several records at once. The returned functions hold the
 * handler object alive, and the view is the only state that two handlers can share.
 */
#include "vsphere/conversion/inventory/vm_view_handlers.h"

#include <memory>
#include <string_view>
#include <unordered_map>

#include "vsphere/connection/collector/result_handlers.h"
#include "vsphere/conversion/inventory/inventory_wrappers.h"

namespace VirtualWareRaw {
namespace {

using detail::RecordWrapper;

// The keys by which the constructor's UpdateKindDispatcher picks an operation; they have to agree
// with the values that the kind of an ns1__ObjectUpdate takes.
constexpr unsigned kModify = 0;
constexpr unsigned kEnter = 1;
constexpr unsigned kLeave = 2;

// The first record of the id, or null.
template <class Record>
Record* FindRecord(std::vector<Record>& list, const std::string& id) {
  for (Record& record : list) {
    // The pointer leads into the vector, so it holds only until a record is next added or removed.
    if (record.id == id) return &record;
  }
  return nullptr;
}

// One kind of record: its list in the view and its wrapper; `init` gives a
// new record its kind flag.
template <class Record>
class RecordKeeper {
 public:
  using Init = void (*)(Record&);

  // List and wrapper are kept by reference and must outlive the keeper. Two keepers may share
  // both, as those for plain and cluster compute resources do; they then differ only in `init`.
  RecordKeeper(std::vector<Record>& list, RecordWrapper<Record>& wrapper, Init init = nullptr)
      : list_(list), wrapper_(wrapper), init_(init) {}

  // There is no search for an existing id, so an object delivered twice gives two records. The
  // record is filled before it is appended, so the list never holds a half-read one.
  void Add(ns1__ObjectContent* content) {
    Record record = NewRecord(content->obj->__item);
    wrapper_.Fill(record, content);
    list_.push_back(std::move(record));
  }

  void Enter(ns1__ObjectUpdate* update) {
    Record record = NewRecord(update->obj->__item);
    wrapper_.Apply(record, update);
    list_.push_back(std::move(record));
  }

  // An id that is not in the list is passed over and not added. The record is changed where it
  // stands, so its place in the list stays the same.
  void Modify(ns1__ObjectUpdate* update) {
    if (Record* record = FindRecord(list_, update->obj->__item)) wrapper_.Apply(*record, update);
  }

  void Leave(ns1__ObjectUpdate* update) {
    for (auto record = list_.begin(); record != list_.end(); ++record) {
      if (record->id == update->obj->__item) {
        // Erasing invalidates the iterator, so the method must return here and not go on with the
        // loop. The remaining records keep their order.
        list_.erase(record);
        return;
      }
    }
  }

 private:
  Record NewRecord(const std::string& id) const {
    // The braces set plain numbers and flags without a default of their own to zero, so a property
    // the server leaves out does not read as garbage. The flag from `init` is in place before the
    // wrapper sees the record.
    Record record{};
    if (init_ != nullptr) init_(record);
    record.id = id;
    return record;
  }

  std::vector<Record>& list_;
  RecordWrapper<Record>& wrapper_;
  Init init_;
};

class VMViewUpdateHandler {
 public:
  // Clusters go into the same list as plain compute resources, and vApps into the same list as
  // resource pools; only isCluster and isVApp tell them apart later. The two handlers are made in
  // the body, when the keepers they call already exist.
  explicit VMViewUpdateHandler(MachinesView* view)
      : folderWrapper_(detail::NewFolderWrapper()),
        datacenterWrapper_(detail::NewDatacenterWrapper()),
        resourceWrapper_(detail::NewComputeResourceWrapper()),
        hostWrapper_(detail::NewHostWrapper()),
        poolWrapper_(detail::NewResourcePoolWrapper()),
        machineWrapper_(detail::NewMachineWrapper()),
        view_(view),
        folders_(view->folders, *folderWrapper_),
        datacenters_(view->datacenters, *datacenterWrapper_),
        resources_(view->computeResources, *resourceWrapper_),
        clusters_(view->computeResources, *resourceWrapper_, [](ComputeResourceInfo& r) { r.isCluster = true; }),
        hosts_(view->hosts, *hostWrapper_),
        pools_(view->resourcePools, *poolWrapper_),
        vApps_(view->resourcePools, *poolWrapper_, [](ResourcePoolInfo& p) { p.isVApp = true; }),
        machines_(view->machines, *machineWrapper_) {
    contents_ = MakeContentsHandler(ContentsByType(), [this] { Complete(); });
    using ByType = ObjectTypeDispatcher<ns1__ObjectUpdate>;
    // Two dispatchers are nested: the outer one goes by kind, the inner by managed-object type. An
    // enter update for a "VirtualApp", for example, ends in vApps_.Enter, which appends to
    // resourcePools a record with isVApp set.
    updates_ = MakeUpdatesHandler(
        UpdateKindDispatcher({{kEnter, ByType(ByKeeper([](auto& keeper, ns1__ObjectUpdate* u) { keeper.Enter(u); }))},
                              {kModify, ByType(ByKeeper([](auto& keeper, ns1__ObjectUpdate* u) { keeper.Modify(u); }))},
                              {kLeave, ByType(ByKeeper([](auto& keeper, ns1__ObjectUpdate* u) { keeper.Leave(u); }))}}),
        [this] { Complete(); });
  }
  // The stored handlers capture `this` and the keepers hold references to this object's wrappers,
  // so a copy would go on working through the original.
  VMViewUpdateHandler(const VMViewUpdateHandler&) = delete;
  VMViewUpdateHandler& operator=(const VMViewUpdateHandler&) = delete;

  void OnContents(const std::vector<ns1__ObjectContent*>& contents) { contents_(contents); }
  void OnUpdates(ns1__UpdateSet* updates) { updates_(updates); }

 private:
  // The operation applied to the keeper of each managed-object type.
  template <class Operation>
  std::map<std::string, ObjectUpdateHandler> ByKeeper(Operation operation) {
    // Each closure keeps its own copy of the operation, a generic lambda that is compiled once for
    // each record type. A managed-object type added here must also be added to ContentsByType, or
    // the two ways of filling a view would differ.
    return {{"Folder", [this, operation](ns1__ObjectUpdate* u) { operation(folders_, u); }},
            {"Datacenter", [this, operation](ns1__ObjectUpdate* u) { operation(datacenters_, u); }},
            {"ComputeResource", [this, operation](ns1__ObjectUpdate* u) { operation(resources_, u); }},
            {"ClusterComputeResource", [this, operation](ns1__ObjectUpdate* u) { operation(clusters_, u); }},
            {"HostSystem", [this, operation](ns1__ObjectUpdate* u) { operation(hosts_, u); }},
            {"ResourcePool", [this, operation](ns1__ObjectUpdate* u) { operation(pools_, u); }},
            {"VirtualApp", [this, operation](ns1__ObjectUpdate* u) { operation(vApps_, u); }},
            {"VirtualMachine", [this, operation](ns1__ObjectUpdate* u) { operation(machines_, u); }}};
  }

  ObjectContentHandler ContentsByType() {
    return ObjectTypeDispatcher<ns1__ObjectContent>(std::map<std::string, ObjectContentHandler>{
        {"Folder", [this](ns1__ObjectContent* c) { folders_.Add(c); }},
        {"Datacenter", [this](ns1__ObjectContent* c) { datacenters_.Add(c); }},
        {"ComputeResource", [this](ns1__ObjectContent* c) { resources_.Add(c); }},
        {"ClusterComputeResource", [this](ns1__ObjectContent* c) { clusters_.Add(c); }},
        {"HostSystem", [this](ns1__ObjectContent* c) { hosts_.Add(c); }},
        {"ResourcePool", [this](ns1__ObjectContent* c) { pools_.Add(c); }},
        {"VirtualApp", [this](ns1__ObjectContent* c) { vApps_.Add(c); }},
        {"VirtualMachine", [this](ns1__ObjectContent* c) { machines_.Add(c); }}});
  }

  // The compute resource and datacenter of every machine. The climb through
  // folders stops after as many steps as there are folders, so a loop of
  // parents from the server cannot hold it.
  void Complete() {
    // The indexes are rebuilt on each call because they hold pointers to records and views of
    // their ids, which changes to the lists invalidate; nothing in this method may add or remove
    // records. With a repeated id, emplace keeps the first record, the same one FindRecord
    // returns.
    std::unordered_map<std::string_view, const HostInfo*> hosts;
    for (const HostInfo& host : view_->hosts) hosts.emplace(host.id, &host);
    std::unordered_map<std::string_view, const ComputeResourceInfo*> resources;
    for (const ComputeResourceInfo& resource : view_->computeResources) resources.emplace(resource.id, &resource);
    std::unordered_map<std::string_view, const FolderInfo*> folders;
    for (const FolderInfo& folder : view_->folders) folders.emplace(folder.id, &folder);

    for (VirtualMachine& machine : view_->machines) {
      const auto host = hosts.find(machine.hostId);
      // The machine keeps the name and datacenter it had before, as it does when the compute
      // resource is not found. A host that arrives in a later batch is picked up then, since every
      // machine is visited again.
      if (host == hosts.end()) continue;
      const auto resource = resources.find(host->second->parentId);
      if (resource == resources.end()) continue;
      machine.computeResourceName = resource->second->name;
      // The climb ends at the first id that is not a folder of the view, and that id is taken as
      // the datacenter. With a compute resource in folder A, A in folder B and B in datacenter D,
      // the rounds give B, then D, and the third finds no folder D and stops. `id` only views text
      // owned by the records, which stay unchanged meanwhile.
      std::string_view id = resource->second->parentId;
      for (std::size_t steps = 0; steps <= folders.size(); ++steps) {
        const auto folder = folders.find(id);
        if (folder == folders.end()) break;
        id = folder->second->parentId;
      }
      machine.datacenterId = id;
    }
  }

  // The wrappers must be declared before the keepers: members are built in order of declaration,
  // and each keeper binds to the object its wrapper pointer already holds.
  std::unique_ptr<RecordWrapper<FolderInfo>> folderWrapper_;
  std::unique_ptr<RecordWrapper<DatacenterInfo>> datacenterWrapper_;
  std::unique_ptr<RecordWrapper<ComputeResourceInfo>> resourceWrapper_;
  std::unique_ptr<RecordWrapper<HostInfo>> hostWrapper_;
  std::unique_ptr<RecordWrapper<ResourcePoolInfo>> poolWrapper_;
  std::unique_ptr<RecordWrapper<VirtualMachine>> machineWrapper_;
  MachinesView* view_;
  RecordKeeper<FolderInfo> folders_;
  RecordKeeper<DatacenterInfo> datacenters_;
  RecordKeeper<ComputeResourceInfo> resources_;
  RecordKeeper<ComputeResourceInfo> clusters_;
  RecordKeeper<HostInfo> hosts_;
  RecordKeeper<ResourcePoolInfo> pools_;
  RecordKeeper<ResourcePoolInfo> vApps_;
  RecordKeeper<VirtualMachine> machines_;
  ContentsHandler contents_;
  UpdatesHandler updates_;
};

}  // namespace

ContentsHandler MakeVMViewContentsHandler(MachinesView* view) {
  // The handler cannot be copied but the returned function can, so all copies of the function
  // share one handler, which lives as long as the last of them.
  auto handler = std::make_shared<VMViewUpdateHandler>(view);
  return [handler](const std::vector<ns1__ObjectContent*>& contents) { handler->OnContents(contents); };
}

// This handler is independent of one made by MakeVMViewContentsHandler. If both are given the same
// view, an enter update for an object already read from contents appends a second record of that
// id.
UpdatesHandler MakeVMViewUpdatesHandler(MachinesView* view) {
  auto handler = std::make_shared<VMViewUpdateHandler>(view);
  return [handler](ns1__UpdateSet* updates) { handler->OnUpdates(updates); };
}

}  // namespace VirtualWareRaw
