// Guest operating systems: display names and the three family lists, whose
// membership follows the names' own rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "vsphere/vocabulary/guest_os_types.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::GuestOsType;

// The cast does no range check, which lets the tests pass numbers without a name, such as 221 and
// -1.
GuestOsType Os(std::int32_t value) { return static_cast<GuestOsType>(value); }

// A linear search, so the answer does not depend on the list being sorted.
bool Contains(std::span<const GuestOsType> list, std::int32_t value) {
  return std::find(list.begin(), list.end(), Os(value)) != list.end();
}

TEST(GuestOsTypesTest, NamesAndTheDefault) {
  EXPECT_EQ(VirtualWareRaw::GuestOsName(Os(220)), L"Other 5.x Linux (64-bit)");
  EXPECT_EQ(VirtualWareRaw::GuestOsName(Os(201)), L"Windows Server 2022");
  EXPECT_EQ(VirtualWareRaw::GuestOsName(Os(0)), L"Unknown");
  // The names belong to the values 0 to 220, so 221 is the first value past the end and -1 the
  // first before the start; both must fall back to the name of 0.
  EXPECT_EQ(VirtualWareRaw::GuestOsName(Os(221)), L"Unknown");
  EXPECT_EQ(VirtualWareRaw::GuestOsName(Os(-1)), L"Unknown");
  // Cyrillic names are their Unicode texts, one UTF-16 unit per letter.
  EXPECT_EQ(VirtualWareRaw::GuestOsName(Os(184)), L"\u0410\u043b\u044c\u0442 \u0421\u0435\u0440\u0432\u0435\u0440 9 (64bit)");
  EXPECT_EQ(VirtualWareRaw::GuestOsName(Os(190)).substr(0, 4), L"\u0420\u041e\u0421\u0410");
}

TEST(GuestOsTypesTest, EveryNameIsDistinct) {
  // The set drops repeated texts, so a single duplicate among the 221 names would leave 220
  // elements.
  std::set<std::wstring_view> names(VirtualWareRaw::kGuestOsDisplayNames.begin(),
                                    VirtualWareRaw::kGuestOsDisplayNames.end());
  EXPECT_EQ(names.size(), 221u);
}

TEST(GuestOsTypesTest, FamiliesFollowTheirNames) {
  const auto windows = VirtualWareRaw::WindowsGuestOsTypes();
  const auto linux = VirtualWareRaw::LinuxGuestOsTypes();
  const auto wide = VirtualWareRaw::Guest64BitOsTypes();
  EXPECT_EQ(windows.size(), 42u);
  EXPECT_EQ(linux.size(), 138u);
  EXPECT_EQ(wide.size(), 125u);
  // Values that belong in the 64-bit list whatever their names say: 201 is "Windows Server 2022",
  // which has no "64" in it. A new value of this sort has to be added here, or the name rule below
  // rejects it.
  const std::set<std::int32_t> extra64 = {108, 109, 110, 111, 112, 147, 201};
  for (std::int32_t value = 0; value < VirtualWareRaw::kGuestOsTypeCount; ++value) {
    const std::wstring_view name = VirtualWareRaw::kGuestOsDisplayNames[static_cast<std::size_t>(value)];
    // Value 1 is exempt from the name rule because it must be in none of the three lists, as
    // checked after the loop.
    const bool windowsName = name.find(L"Windows") != std::wstring_view::npos && value != 1;
    EXPECT_EQ(Contains(windows, value), windowsName) << value;
    const bool name64 = name.find(L"64") != std::wstring_view::npos || extra64.count(value) != 0;
    EXPECT_EQ(Contains(wide, value), name64) << value;
  }
  EXPECT_TRUE(std::is_sorted(linux.begin(), linux.end()));
  EXPECT_TRUE(Contains(linux, 59) && Contains(wide, 59));
  EXPECT_TRUE(Contains(wide, 2) && !Contains(linux, 2) && !Contains(windows, 2));
  EXPECT_FALSE(Contains(linux, 1) || Contains(windows, 1) || Contains(wide, 1));
  EXPECT_TRUE(Contains(windows, 178) && Contains(wide, 178));
  // The Linux list has no rule by name in this test, so its size, its order and these chosen
  // members and non-members pin it down.
  for (const std::int32_t none : {0, 27, 148, 165, 168}) EXPECT_FALSE(Contains(linux, none)) << none;
  for (const std::int32_t distribution : {134, 138, 184, 218}) EXPECT_TRUE(Contains(linux, distribution)) << distribution;
}

}  // namespace
}  // namespace VsphereTest
