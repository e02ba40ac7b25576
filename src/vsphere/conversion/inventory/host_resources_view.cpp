/*
 * Turns the flat stream of objects from one property retrieval into HostResource records. The
 * selection builder says which objects and properties to ask for; the handler caches the arriving
 * objects by id, hangs each below its parent, and Finish walks that cache from the root. Links are
 * made on arrival and read only in Finish, so a child may arrive before its parent. One working
 * record is carried down the walk, filled by the levels above a host and copied out at the host.
 */
#include "vsphere/conversion/inventory/host_resources_view.h"

#include "core/error/safe_assert.h"
#include "vsphere/connection/collector/result_handlers.h"
#include "vsphere/connection/collector/spec_builders.h"
#include "vsphere/connection/collector/traversal_rules.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/connection/value_as.h"

namespace VirtualWareRaw {
namespace {

using detail::ValueAs;

// Deeper trees than this are not walked: the answer came from outside.
constexpr std::size_t kMaxInventoryDepth = 256;

// Each rule gives its own name, the type it starts from, the property it follows and the rules
// that continue from there. TraverseToFolder lists itself, so nested folders are followed to any
// depth, while the two compute resource rules list nothing and end at the hosts.
const TraversalRuleSet& HostResourceRules() {
  static const TraversalRuleSet rules{
      {"TraverseToFolder", "Folder", "childEntity",
       {"TraverseToFolder", "DatacenterToHost", "Folder2Resource", "Folder2ClusterResource"}},
      {"DatacenterToHost", "Datacenter", "hostFolder", {"TraverseToFolder"}},
      {"Folder2Resource", "ComputeResource", "host", {}},
      {"Folder2ClusterResource", "ClusterComputeResource", "host", {}},
  };
  return rules;
}

// A host counts when it says it is connected and not in maintenance.
bool IsUsableHost(const ns1__ObjectContent& content) {
  const xsd__anyType* state = nullptr;
  const xsd__anyType* maintenance = nullptr;
  for (const ns1__DynamicProperty* property : content.propSet) {
    if (property == nullptr) continue;
    if (property->name == "runtime.connectionState" && state == nullptr) state = property->val;
    if (property->name == "runtime.inMaintenanceMode" && maintenance == nullptr) maintenance = property->val;
  }
  const auto* connection = ValueAs<ns1__HostSystemConnectionState_>(state);
  const auto* flag = ValueAs<xsd__boolean>(maintenance);
  SAFE_ASSERT(state == nullptr || connection != nullptr);
  SAFE_ASSERT(maintenance == nullptr || flag != nullptr);
  return connection != nullptr && connection->__item == ns1__HostSystemConnectionState__connected &&
         flag != nullptr && !flag->__item;
}

}  // namespace

ObjectSpecsBuilder HostResourcesSelectionBuilder::MakeObjectSpecs(ns1__ManagedObjectReference* start) {
  return HostResourceRules().MakeObjectSpecs(start);
}

PropertySpecsBuilder HostResourcesSelectionBuilder::MakePropertySpecs() {
  // The handler depends on these lists: parent builds the tree, the runtime paths feed
  // IsUsableHost, and name, vmFolder and resourcePool are read in Walk. Clusters need no entry of
  // their own, since ClusterComputeResource derives from ComputeResource in the vSphere API.
  return CombinedPropertySpec<ns1__PropertySpec>(
      {MakePropertySpec("HostSystem", false, {"name", "parent", "runtime.connectionState", "runtime.inMaintenanceMode"}),
       MakePropertySpec("Datacenter", false, {"name", "parent", "vmFolder"}),
       MakePropertySpec("ComputeResource", false, {"parent", "resourcePool", "name"}),
       MakePropertySpec("Folder", false, {"name", "parent"})});
}

ContentsHandler HostResourcesContentHandler::MakeHandler(std::vector<HostResource>* result) {
  // Both lambdas share the handler, which therefore lives as long as the returned callbacks; the
  // result is a plain pointer and must outlive them.
  auto handler = std::make_shared<HostResourcesContentHandler>(result);
  return MakeContentsHandler([handler](ns1__ObjectContent* content) { handler->OnObjectContent(content); },
                             [handler] { handler->Finish(); });
}

void HostResourcesContentHandler::OnObjectContent(ns1__ObjectContent* content) {
  if (content == nullptr || content->obj == nullptr) return;
  const std::string& id = content->obj->__item;
  // Leaving before the cache is touched keeps an unusable host out of its parent's child set too,
  // so the walk does not meet its id.
  if (content->obj->type == "HostSystem" && !IsUsableHost(*content)) return;
  // The entry may already exist, made by a child that arrived first, so it is completed rather
  // than replaced. The reference stays good while the parent's entry is inserted below, since
  // std::map does not move its elements.
  InventoryObject& object = ObjectCache[id];
  object.type = content->obj->type;
  bool hasParent = false;
  for (const ns1__DynamicProperty* property : content->propSet) {
    if (property == nullptr || property->val == nullptr) continue;
    const xsd__anyType* value = property->val;
    if (property->name == "parent") {
      const auto* parent = ValueAs<ns1__ManagedObjectReference>(value);
      if (!SAFE_ASSERT(parent != nullptr)) continue;
      ObjectCache[parent->__item].ImmediateChildes.insert(id);
      hasParent = true;
    } else if (const auto* ref = ValueAs<ns1__ManagedObjectReference>(value)) {
      object.Properties[property->name] = ref->__item;
    } else if (const auto* text = ValueAs<xsd__string>(value)) {
      object.Properties[property->name] = text->__item;
    } else if (const auto* flag = ValueAs<xsd__boolean>(value)) {
      object.Properties[property->name] = std::string(1, flag->__item ? '\1' : '\0');
    } else if (ValueAs<ns1__HostSystemConnectionState_>(value) == nullptr) {
      SAFE_ASSERT(!"Unexpected property has come");
    }
  }
  if (!hasParent) {
    SAFE_ASSERT(RootId.empty());
    RootId = id;
  }
}

void HostResourcesContentHandler::Finish() {
  if (!SAFE_ASSERT(!RootId.empty())) return;
  HostResource working;
  Walk(RootId, working, 0);
}

std::string HostResourcesContentHandler::Required(const InventoryObject& object, const std::string& name) {
  const auto prop = object.Properties.find(name);
  if (!SAFE_ASSERT(prop != object.Properties.end())) return {};
  return prop->second;
}

// A level writes its fields into the shared record, then its children run, then the path is put
// back. Root, folder EU, datacenter DC1, folder host, cluster C1 gives the hosts of C1 the path
// EU/DC1: the root is left out by its id, and the folder host because datacenterId is already set.
void HostResourcesContentHandler::Walk(const std::string& id, HostResource& working, std::size_t depth) {
  const auto pos = ObjectCache.find(id);
  if (!SAFE_ASSERT(pos != ObjectCache.end())) return;
  // A tree from the server walks each object once; anything else is cut.
  if (!SAFE_ASSERT(depth < kMaxInventoryDepth && walked_.insert(id).second)) return;
  const InventoryObject& object = pos->second;
  bool addedPath = false;
  std::string previousPath;
  const auto appendName = [&] {
    previousPath = working.inventoryPath;
    addedPath = true;
    if (!working.inventoryPath.empty()) working.inventoryPath += "/";
    working.inventoryPath += Required(object, "name");
  };

  if (object.type == "Datacenter") {
    working.datacenterId = id;
    working.vmFolderId = Required(object, "vmFolder");
    appendName();
  } else if (object.type == "ComputeResource" || object.type == "ClusterComputeResource") {
    working.resourcePoolId = Required(object, "resourcePool");
    const bool cluster = object.type == "ClusterComputeResource";
    // Both cluster fields are written for a standalone resource too, as empty texts, or its host
    // would inherit the cluster of a sibling walked before.
    working.clusterId = cluster ? id : std::string();
    working.clusterName = cluster ? Utf8ToWide(Required(object, "name")) : std::wstring();
  } else if (object.type == "HostSystem") {
    working.hostId = id;
    working.hostName = Utf8ToWide(Required(object, "name"));
    result_->push_back(working);
    SAFE_ASSERT(object.ImmediateChildes.empty());
  } else if (object.type == "Folder" && working.datacenterId.empty() && id != RootId) {
    appendName();
  }

  for (const std::string& child : object.ImmediateChildes) Walk(child, working, depth + 1);

  if (addedPath) working.inventoryPath = previousPath;
  // With the id cleared, a folder beside this datacenter adds its name to the path again.
  if (object.type == "Datacenter") working.datacenterId.clear();
}

}  // namespace VirtualWareRaw
