/*
 * Builds one "add" entry for each HA and DRS override and links the entries into a single cluster
 * spec. The spec holds raw pointers, so the records sit in std::lists, whose elements keep their
 * addresses as more are added.
 */
#include "vsphere/conversion/cluster_overrides_spec.h"

#include "vsphere/conversion/enum_conversions.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {

ClusterOverridesSpec::ClusterOverridesSpec(const std::vector<HaOverride>& ha, const std::vector<DrsOverride>& drs) {
  for (const HaOverride& entry : ha) {
    ns1__ClusterDasVmConfigInfo& info = dasInfos_.emplace_back();
    info.key = &machines_.emplace_back(TypeNames::kVirtualMachine, entry.vmId);
    // With no priority given the pointer stays null and the field is left out of the request.
    if (static_cast<std::int32_t>(entry.priority) != kOverrideUnset) {
      info.restartPriority = &priorities_.emplace_back(ToNativeDasVmPriority(entry.priority));
    }
    ns1__ClusterDasVmConfigSpec& one = dasSpecs_.emplace_back();
    one.operation = ns1__ArrayUpdateOperation__add;
    one.info = &info;
    spec_.dasVmConfigSpec.push_back(&one);
  }
  for (const DrsOverride& entry : drs) {
    ns1__ClusterDrsVmConfigInfo& info = drsInfos_.emplace_back();
    info.key = &machines_.emplace_back(TypeNames::kVirtualMachine, entry.vmId);
    const auto level = static_cast<std::int32_t>(entry.level);
    if (level != kOverrideUnset) {
      // Disabled sends enabled=false without a behavior; another set level sends enabled=true and
      // its behavior; an unset level sends neither.
      info.enabled = &enabled_.emplace_back(entry.level != DrsAutomationLevel::Disabled);
      if (entry.level != DrsAutomationLevel::Disabled) {
        info.behavior = &behaviors_.emplace_back(ToNativeDrsBehavior(entry.level));
      }
    }
    ns1__ClusterDrsVmConfigSpec& one = drsSpecs_.emplace_back();
    one.operation = ns1__ArrayUpdateOperation__add;
    one.info = &info;
    spec_.drsVmConfigSpec.push_back(&one);
  }
}

}  // namespace VirtualWareRaw
