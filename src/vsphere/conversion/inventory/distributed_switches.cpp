// The distributed switches and their port groups, matched by the switch id
// each port group names once the whole reply is in.

#include "vsphere/conversion/inventory/distributed_switches.h"

#include <map>
#include <utility>

#include "soapH.h"
#include "vsphere/connection/collector/property_collector.h"
#include "vsphere/connection/collector/result_handlers.h"
#include "vsphere/connection/collector/traversal_rules.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/connection/value_as.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

using detail::ValueAs;

// The two rules refer to each other by name, which makes the traversal recursive: a folder leads
// to its children and to datacenters, a datacenter to its network folder, and that folder to its
// children again. Renaming a rule means changing each place that lists it. The set is built once,
// on first use.
const TraversalRuleSet& NetworkSelection() {
  static const TraversalRuleSet rules{
      {"FolderRule", TypeNames::kFolder, FolderNames::kChildEntity, {"FolderRule", "NetworksOfDCRule"}},
      {"NetworksOfDCRule", TypeNames::kDatacenter, DatacenterNames::kNetworkFolder, {"FolderRule"}},
  };
  return rules;
}

// Holds what the handlers collect until the reply is complete. Switches and port groups stay apart
// because a port group may arrive before its switch.
struct DvsContents {
  std::vector<VirtualSwitchInfo> switches;
  // Switch id to its port groups; equal keys keep their arrival order.
  std::multimap<std::string, VirtualSwitchPortGroup> portGroups;
};

// Builds one switch from its reply object. The property handlers write into the local record by
// reference, so it may be moved into the list only after the dispatch. A property that is missing
// or has another type leaves its field unset, but the switch is still listed.
void HandleSwitch(DvsContents& contents, ns1__ObjectContent* content) {
  VirtualSwitchInfo info;
  info.Key = content->obj->__item;
  info.Kind = VirtualSwitchKind::Distributed;
  DispatchProperties(
      {{CommonNames::kName,
        [&](ns1__DynamicProperty* property) {
          if (const auto* name = ValueAs<xsd__string>(property->val)) info.Name = name->__item;
        }},
       {CommonNames::kUuid,
        [&](ns1__DynamicProperty* property) {
          if (const auto* uuid = ValueAs<xsd__string>(property->val)) info.SwitchUuid = uuid->__item;
        }},
       {DistributedSwitchNames::kConfigUplinkPortgroup,
        [&](ns1__DynamicProperty* property) {
          const auto* uplinks = ValueAs<ns1__ArrayOfManagedObjectReference>(property->val);
          if (uplinks == nullptr) return;
          for (const ns1__ManagedObjectReference* uplink : uplinks->ManagedObjectReference) {
            if (uplink != nullptr) info.OtherIds.push_back(uplink->__item);
          }
        }}},
      content);
  contents.switches.push_back(std::move(info));
}

// Files the port group under the id of the switch it names, not under its own id, so that the join
// can find all groups of a switch with one lookup.
void HandlePortGroup(DvsContents& contents, ns1__ObjectContent* content) {
  std::string switchId;
  VirtualSwitchPortGroup group{content->obj->__item, {}};
  DispatchProperties(
      {{CommonNames::kName,
        [&](ns1__DynamicProperty* property) {
          if (const auto* name = ValueAs<xsd__string>(property->val)) group.Name = name->__item;
        }},
       {DistributedSwitchNames::kConfigDistributedVirtualSwitch,
        [&](ns1__DynamicProperty* property) {
          if (const auto* owner = ValueAs<ns1__ManagedObjectReference>(property->val)) switchId = owner->__item;
        }}},
      content);
  contents.portGroups.emplace(std::move(switchId), std::move(group));
}

// Takes the range of groups whose key equals the switch's id. With groups A and C filed under one
// switch and B under another, the first gets A and C. A switch without groups gets an empty range
// and keeps an empty list.
void JoinPortGroups(DvsContents& contents) {
  for (VirtualSwitchInfo& info : contents.switches) {
    const auto [first, last] = contents.portGroups.equal_range(info.Key);
    for (auto group = first; group != last; ++group) info.PortGroups.push_back(group->second);
  }
}

}  // namespace

void CollectVirtualSwitches(const std::shared_ptr<VixSupp>& supp, std::vector<VirtualSwitchInfo>& switches) {
  // The handlers capture this pointer by value and so share ownership of the collected contents.
  auto contents = std::make_shared<DvsContents>();
  // One handler serves both switch types. The request names only the base type, but an object is
  // reported under its actual type, which can be the VMware one.
  const auto onSwitch = [contents](ns1__ObjectContent* content) { HandleSwitch(*contents, content); };
  const ObjectTypeDispatcher<ns1__ObjectContent> dispatcher(
      {{TypeNames::kDistributedVirtualSwitch, onSwitch},
       {TypeNames::kVmwareDistributedVirtualSwitch, onSwitch},
       {TypeNames::kDistributedVirtualPortgroup,
        [contents](ns1__ObjectContent* content) { HandlePortGroup(*contents, content); }}});
  CombinedPropertySpec<ns1__PropertySpec> propertySpecs(
      {MakePropertySpec(TypeNames::kDistributedVirtualSwitch, false,
                        {CommonNames::kName, CommonNames::kUuid, DistributedSwitchNames::kConfigUplinkPortgroup}),
       MakePropertySpec(TypeNames::kDistributedVirtualPortgroup, false,
                        {CommonNames::kName, DistributedSwitchNames::kConfigDistributedVirtualSwitch})});

  RetrieveContents(supp, NetworkSelection().MakeObjectSpecs(supp->GetServiceContent().rootFolder), propertySpecs,
                   MakeContentsHandler(dispatcher, [contents] { JoinPortGroups(*contents); }));
  // The caller's list is first touched here, after retrieval and join, so an exception before this
  // point leaves it unchanged.
  switches.swap(contents->switches);
}

}  // namespace VirtualWareRaw
