/*
 * Climbs from an object through its parent links within a single retrieval and tells whether a
 * resource pool sits in a vApp. CollectParents builds a traversal rule that selects itself, runs
 * the retrieval and gathers type and id from the objects returned; IsInVApp looks through that
 * list for a VirtualApp.
 */
#include "vsphere/conversion/inventory/parent_chain.h"

#include <algorithm>

#include "soapH.h"
#include "vsphere/connection/collector/property_collector.h"
#include "vsphere/connection/collector/result_handlers.h"
#include "vsphere/connection/collector/spec_builders.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {

std::vector<std::pair<std::string, std::string>> CollectParents(const std::shared_ptr<VixSupp>& supp,
                                                                const std::string& type, const std::string& id) {
  ManagedObjectReference start(type, id);
  // The rule continues with itself, so it climbs for as long as the type holds.
  const std::unique_ptr<TraversalSpec> rule = MakeTraversalSpec("ParentSelectionRule", type, CommonNames::kParent, false);
  rule->AddSelectSpec(rule->GetSelectionSpec());
  // The specs are built from start and rule, locals that stay alive until the retrieval below has
  // ended.
  CombinedPropertySpec<ns1__ObjectSpec> objectSpecs(
      {MakeObjectSpec(&start, false, [&rule](std::vector<ns1__SelectionSpec*>& specs) {
        specs.push_back(rule->GetTraversalSpec());
      })});
  // No property is asked for: the type and id wanted come with each object's own reference.
  CombinedPropertySpec<ns1__PropertySpec> propertySpecs({MakePropertySpec(type, false, {})});

  std::vector<std::pair<std::string, std::string>> chain;
  RetrieveContents(supp, objectSpecs, propertySpecs,
                   MakeContentsHandler(
                       [&chain](ns1__ObjectContent* content) {
                         if (content->obj != nullptr) chain.emplace_back(content->obj->type, content->obj->__item);
                       },
                       nullptr));
  return chain;
}

bool IsInVApp(const std::shared_ptr<VixSupp>& supp, const std::string& resourcePoolId) {
  const auto chain = CollectParents(supp, TypeNames::kResourcePool, resourcePoolId);
  // The reference carries the concrete type, so a vApp is recognised although the rule was built
  // for resource pools. A chain of ResourcePool, VirtualApp, ResourcePool gives true, an empty one
  // false.
  return std::any_of(chain.begin(), chain.end(),
                     [](const auto& object) { return object.first == TypeNames::kVirtualApp; });
}

}  // namespace VirtualWareRaw
