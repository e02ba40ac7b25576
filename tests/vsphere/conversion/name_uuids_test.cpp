// UUIDs derived from names: the MD5 digest read as a GUID.

#include <gtest/gtest.h>

#include "soapH.h"
#include "vsphere/conversion/name_uuids.h"

namespace VsphereTest {
namespace {

TEST(NameUuidsTest, NicMacsEachFollowedByABlank) {
  ns1__ArrayOfPhysicalNic none;
  // No cards means the digest of empty text, d41d8cd98f00b204e9800998ecf8427e; its first four
  // bytes, d4 1d 8c d9, read backwards as D98C1DD4.
  EXPECT_EQ(VirtualWareRaw::MakeUuidFromStrings(none), "D98C1DD4-008F-04B2-E980-0998ECF8427E");

  ns1__PhysicalNic first;
  first.mac = "00:50:56:aa:bb:01";
  ns1__PhysicalNic second;
  second.mac = "00:50:56:aa:bb:02";
  ns1__ArrayOfPhysicalNic nics;
  nics.PhysicalNic = {&first, &second};
  EXPECT_EQ(VirtualWareRaw::MakeUuidFromStrings(nics),
            VirtualWareRaw::MakeUuidFromText("00:50:56:aa:bb:01 00:50:56:aa:bb:02 "));
  // The list is not sorted before hashing, so the same two cards in another order give another id.
  nics.PhysicalNic = {&second, &first};
  EXPECT_NE(VirtualWareRaw::MakeUuidFromStrings(nics),
            VirtualWareRaw::MakeUuidFromText("00:50:56:aa:bb:01 00:50:56:aa:bb:02 "));
}

// The first three groups are little-endian: 90 01 50 98 gives 98500190, 3c d2 gives D23C and 4f b0
// gives B04F. The remaining eight bytes keep their order.
TEST(NameUuidsTest, DigestBytesReadAsAGuid) {
  // MD5("abc") = 900150983cd24fb0d6963f7d28e17f72.
  EXPECT_EQ(VirtualWareRaw::MakeUuidFromText("abc"), "98500190-D23C-B04F-D696-3F7D28E17F72");
  // The first argument is appended to the second, giving "ab" + "c". The third counts only when
  // the second is empty, so "zz" is ignored here and "ab" is used below.
  EXPECT_EQ(VirtualWareRaw::MakeUuidFromName("c", "ab", "zz"), VirtualWareRaw::MakeUuidFromText("abc"));
  EXPECT_EQ(VirtualWareRaw::MakeUuidFromName("c", "", "ab"), VirtualWareRaw::MakeUuidFromText("abc"));
}

}  // namespace
}  // namespace VsphereTest
