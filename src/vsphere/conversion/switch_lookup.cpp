/*
 * Linear searches through a list of switches for the distributed switch that has a given port
 * group. One lookup goes by the port group alone and copies the switch, the other also requires
 * the switch's uuid and builds a display text. Both stop at the first match and write their output
 * only when they answer true.
 */
#include "vsphere/conversion/switch_lookup.h"

#include "core/strings/format.h"
#include "vsphere/conversion/inventory_names.h"

namespace VirtualWareRaw {
namespace {

// The result points into the switch's own list and is valid only while that list is unchanged.
const VirtualSwitchPortGroup* FindPortGroupOfSwitch(const VirtualSwitchInfo& virtualSwitch,
                                                    const std::string& portGroupId) {
  for (const VirtualSwitchPortGroup& group : virtualSwitch.PortGroups) {
    if (group.Key == portGroupId) return &group;
  }
  return nullptr;
}

}  // namespace

bool FindSwitchByPortGroup(const std::string& portGroupId, const std::vector<VirtualSwitchInfo>& switches,
                           VirtualSwitchInfo& found) {
  for (const VirtualSwitchInfo& virtualSwitch : switches) {
    // Checked before the keys, so a port group with the same key on another kind of switch cannot
    // match.
    if (virtualSwitch.Kind != VirtualSwitchKind::Distributed) continue;
    if (FindPortGroupOfSwitch(virtualSwitch, portGroupId) == nullptr) continue;
    found = virtualSwitch;
    return true;
  }
  return false;
}

bool DescribeDistributedPortGroup(const std::string& switchUuid, const std::string& portGroupId,
                                  const std::vector<VirtualSwitchInfo>& switches, std::wstring& text) {
  for (const VirtualSwitchInfo& virtualSwitch : switches) {
    if (virtualSwitch.Kind != VirtualSwitchKind::Distributed || virtualSwitch.SwitchUuid != switchUuid) continue;
    const VirtualSwitchPortGroup* group = FindPortGroupOfSwitch(virtualSwitch, portGroupId);
    // The search goes on because a later entry with the same uuid may hold the port group.
    if (group == nullptr) continue;
    // A port group Prod on the switch Core gives "Prod (Core)".
    text = Common::Format(L"{0} ({1})", Utf8ToWide(group->Name), Utf8ToWide(virtualSwitch.Name));
    return true;
  }
  return false;
}

}  // namespace VirtualWareRaw
