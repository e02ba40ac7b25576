// vSphere guest identifiers to own values and back: listed names, the
// names that have no value of their own, and the trips that do not return.

#include <gtest/gtest.h>

#include <string>

#include "vsphere/conversion/guest_os_ids.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::FromNativeGuestOsId;
using VirtualWareRaw::GuestOsType;
using VirtualWareRaw::ToNativeGuestOsId;

// Both helpers trade the enum for a plain number, so the tables below can hold integers and can
// also ask for values outside the listed range, such as -5.
std::int32_t FromId(const char* id) { return static_cast<std::int32_t>(FromNativeGuestOsId(id)); }
std::string ToId(std::int32_t value) { return std::string(ToNativeGuestOsId(static_cast<GuestOsType>(value))); }

TEST(GuestOsIdsTest, IdentifiersToOwnValues) {
  // Matching is exact: a name in other letter case, an unlisted name and the empty string all give
  // 0. That is also the value of otherGuest, so a 0 alone does not tell an unknown name from that
  // one.
  const std::pair<const char*, std::int32_t> cases[] = {
      {"dosGuest", 29},        {"windows9_64Guest", 70},     {"windows2019srvNext_64Guest", 201},
      {"oracleLinux7Guest", 3}, {"asianux7_64Guest", 59},     {"other5xLinux64Guest", 220},
      {"otherGuest64", 2},     {"otherGuest", 0},            {"darwin21_64Guest", 0},
      {"windows11_64Guest", 0}, {"WINDOWS9_64GUEST", 0},      {"", 0},
  };
  for (const auto& [id, value] : cases) EXPECT_EQ(FromId(id), value) << id;
}

TEST(GuestOsIdsTest, OwnValuesToIdentifiers) {
  // Values without an identifier of their own, and those past either end (-5, 221), fall back to
  // otherGuest. Several values may share one identifier: 178 gives windows9_64Guest, whose own
  // value is 70.
  const std::pair<std::int32_t, const char*> cases[] = {
      {0, "otherGuest"},  {1, "otherGuest"},   {221, "otherGuest"}, {-5, "otherGuest"},
      {2, "otherGuest64"}, {155, "otherGuest64"}, {8, "winNetStandardGuest"}, {178, "windows9_64Guest"},
      {162, "freebsd11_64Guest"}, {188, "centos9_64Guest"}, {105, "otherLinuxGuest"}, {200, "ubuntu64Guest"},
      {220, "other5xLinux64Guest"},
  };
  for (const auto& [value, id] : cases) EXPECT_EQ(ToId(value), id) << value;
}

TEST(GuestOsIdsTest, TripsThroughVSphereThatDoNotComeBack) {
  int changed = 0;
  for (std::int32_t value = 0; value <= 220; ++value) {
    if (FromNativeGuestOsId(ToNativeGuestOsId(static_cast<GuestOsType>(value))) != static_cast<GuestOsType>(value)) {
      ++changed;
    }
  }
  // Counted over the 221 values from 0 to 220. An edit to either mapping can move this number, so
  // recount it with the tables. For example 8 becomes winNetStandardGuest and returns as 17, while
  // 162 becomes freebsd11_64Guest, which reads back as 0.
  EXPECT_EQ(changed, 111);
  EXPECT_EQ(FromId(ToId(8).c_str()), 17);
  EXPECT_EQ(FromId(ToId(162).c_str()), 0);
  EXPECT_EQ(FromId(ToId(70).c_str()), 70);
}

}  // namespace
}  // namespace VsphereTest
