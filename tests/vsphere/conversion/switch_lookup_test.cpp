// Finding distributed port groups among the client's switch records.

#include <gtest/gtest.h>

#include "vsphere/conversion/switch_lookup.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// Takes the groups by value and moves them into the record, so the table below can pass them as
// braced lists.
VirtualSwitchInfo Switch(const char* name, const char* uuid, VirtualSwitchKind kind,
                         std::vector<VirtualSwitchPortGroup> groups) {
  VirtualSwitchInfo info;
  info.Name = name;
  info.SwitchUuid = uuid;
  info.Kind = kind;
  info.PortGroups = std::move(groups);
  return info;
}

// The table holds two traps. The standard switch comes first and lists dvportgroup-1 as well, and
// two distributed switches share uuid-1 while holding different groups.
const std::vector<VirtualSwitchInfo> kSwitches = {
    Switch("vSwitch0", "", VirtualSwitchKind::Standard, {{"dvportgroup-1", "Standard"}}),
    Switch("dvs0", "uuid-0", VirtualSwitchKind::Distributed, {{"dvportgroup-9", "Lab"}}),
    Switch("dvs1", "uuid-1", VirtualSwitchKind::Distributed, {{"dvportgroup-1", "Office"}}),
    Switch("dvs1-copy", "uuid-1", VirtualSwitchKind::Distributed, {{"dvportgroup-2", "Stores"}}),
};

TEST(SwitchLookupTest, FindsTheFirstDistributedSwitchWithThePortGroup) {
  VirtualSwitchInfo found;
  found.Name = "untouched";
  EXPECT_TRUE(FindSwitchByPortGroup("dvportgroup-1", kSwitches, found));
  // vSwitch0 has the same group id and stands earlier, but it is a standard switch and is passed
  // over.
  EXPECT_EQ(found.Name, "dvs1");
  found.Name = "untouched";
  EXPECT_FALSE(FindSwitchByPortGroup("dvportgroup-7", kSwitches, found));
  // The output is written only on success, so a caller keeps its previous record when nothing is
  // found.
  EXPECT_EQ(found.Name, "untouched");
}

TEST(SwitchLookupTest, DescribesAPortGroupOfTheSwitchWithThatUuid) {
  std::wstring text = L"untouched";
  EXPECT_TRUE(DescribeDistributedPortGroup("uuid-1", "dvportgroup-1", kSwitches, text));
  EXPECT_EQ(text, L"Office (dvs1)");
  // A switch of the right uuid without the group does not end the search.
  EXPECT_TRUE(DescribeDistributedPortGroup("uuid-1", "dvportgroup-2", kSwitches, text));
  EXPECT_EQ(text, L"Stores (dvs1-copy)");
  text = L"untouched";
  // The uuid and the group must match on the same switch: dvs0 has this uuid but only
  // dvportgroup-9.
  EXPECT_FALSE(DescribeDistributedPortGroup("uuid-0", "dvportgroup-1", kSwitches, text));
  // An empty uuid equals that of vSwitch0, which does list this group, but standard switches do
  // not count here either.
  EXPECT_FALSE(DescribeDistributedPortGroup("", "dvportgroup-1", kSwitches, text));
  EXPECT_EQ(text, L"untouched");
}

}  // namespace
}  // namespace VsphereTest
