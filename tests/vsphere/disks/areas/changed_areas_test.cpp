// Changed block tracking through the disk areas: the requests, the paging
// up to the disk's capacity, and the ends of the walk.

#include <gtest/gtest.h>

#include "vsphere/disks/areas/disk_areas_host.h"
#include "vsphere/disks/areas/vix_disk_areas.h"
#include "vsphere/connection/vix_error_codes.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::ChangedArea;
using VirtualWareRaw::VixDiskAreas;

// The disk has key 2000 and 4096 KB. The capacity matters as much as the pages do, because a walk
// stops once its offset reaches it.
class ChangedAreasTest : public ::testing::Test {
 protected:
  // A disk of 4 MiB.
  void SetUp() override { host_.disks = {{2000, 4096, "VirtualDiskFlatVer2BackingInfo", {"[local1] a.vmdk"}, "ds-local1", "52 aa/7"}}; }

  // Must stay ahead of areas_, whose initialiser asks it for the session. Setting the disks later
  // in SetUp is fine, since the host builds its device list anew for each request.
  DiskAreasHost host_;
  VixDiskAreas areas_{"vm-1", "snapshot-1", host_.Session(), nullptr};
};

// Gives the start offset of each request in the order sent, which shows the pages the walk fetched
// and where it stopped.
std::vector<std::int64_t> AskedOffsets(DiskAreasHost& host) {
  std::vector<std::int64_t> offsets;
  for (const std::string& request : host.Server().RequestsOf("QueryChangedDiskAreas"))
    offsets.push_back(std::stoll(TextBetween(request, "<ns1:startOffset>", "</ns1:startOffset>")));
  return offsets;
}

TEST_F(ChangedAreasTest, PagesAreWalkedUpToTheCapacityAndAnEmptyPageEndsTheWalk) {
  const struct {
    const char* name;
    // The key is the offset asked for; the value is the start, length and areas of the page sent
    // back. The next offset is start plus length: in the first row 0 + 2 MiB, then 2 + 2 MiB,
    // which is the capacity, so there is no third request.
    std::map<std::int64_t, ChangedPage> pages;
    std::vector<std::int64_t> asked;
    std::vector<ChangedArea> areas;
  } cases[] = {
      {"two pages cover the disk",
       {{0, {0, 2 * kMiB, {{0, 4096}, {kMiB, 512}}}}, {2 * kMiB, {2 * kMiB, 2 * kMiB, {{3 * kMiB, 8192}}}}},
       {0, 2 * kMiB},
       {{0, 4096}, {kMiB, 512}, {3 * kMiB, 8192}}},
      {"an empty page before the capacity ends it",
       {{0, {0, kMiB, {{0, 512}}}}},
       {0, kMiB},
       {{0, 512}}},
      {"nothing changed", {}, {0}, {}},
  };
  for (const auto& c : cases) {
    // Each row has its own host, so the recorded offsets are those of this row alone.
    DiskAreasHost host;
    host.disks = host_.disks;
    host.changedPages = c.pages;
    VixDiskAreas areas("vm-1", "snapshot-1", host.Session(), nullptr);
    // Areas of successive pages are joined in order. In the second row the host has nothing at 1
    // MiB and answers with length 0, which ends the walk with the areas found so far.
    EXPECT_EQ(areas.GetChangedAreas(2000, "52 aa/3"), c.areas) << c.name;
    EXPECT_EQ(AskedOffsets(host), c.asked) << c.name;
  }
}

TEST_F(ChangedAreasTest, TheRequestNamesMachineSnapshotDeviceAndChangeId) {
  // One page spans the whole 4 MiB, so each of the two calls sends exactly one request and
  // requests[0] and requests[1] belong to them in turn.
  host_.changedPages = {{0, {0, 4 * kMiB, {{0, 512}}}}};
  areas_.GetChangedAreas(2000, "52 aa/3");
  areas_.GetChangedAreas(2000, "");
  const std::vector<std::string> requests = host_.Server().RequestsOf("QueryChangedDiskAreas");
  ASSERT_EQ(requests.size(), 2u);
  for (const std::string& request : requests) {
    EXPECT_TRUE(HasText(request, SentReferenceElement("_this", "VirtualMachine", "vm-1"))) << request;
    EXPECT_TRUE(HasText(request, SentReferenceElement("snapshot", "VirtualMachineSnapshot", "snapshot-1")));
    EXPECT_TRUE(HasText(request, "<ns1:deviceKey>2000</ns1:deviceKey>"));
    EXPECT_TRUE(HasText(request, "<ns1:startOffset>0</ns1:startOffset>"));
  }
  EXPECT_EQ(TextBetween(requests[0], "<ns1:changeId>", "</ns1:changeId>"), "52 aa/3");
  EXPECT_EQ(TextBetween(requests[1], "<ns1:changeId>", "</ns1:changeId>"), "*") << "an empty id asks for every used area";
}

TEST_F(ChangedAreasTest, APageThatDoesNotMoveForwardEndsTheWalk) {
  // With length 0 the next offset would again be 0 and the walk would never end. The area on the
  // page is still kept, and one request is sent.
  host_.changedPages = {{0, {0, 0, {{0, 512}}}}};
  EXPECT_EQ(areas_.GetChangedAreas(2000, "52 aa/3"), (std::vector<ChangedArea>{{0, 512}}));
  EXPECT_EQ(AskedOffsets(host_), (std::vector<std::int64_t>{0}));
}

TEST_F(ChangedAreasTest, ARefusedPageIsTheTrackingErrorWithTheCallAsCause) {
  host_.refuseChangedAreas = true;
  try {
    areas_.GetChangedAreas(2000, "52 aa/3");
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), VirtualWareRaw::kChangedAreasErrorCode);
    // The caller sees the tracking code, and the failed server call stays reachable as the cause.
    EXPECT_TRUE(error.GetCause().IsSet());
  }
}

TEST_F(ChangedAreasTest, ADiskTheSnapshotDoesNotListAsksNothing) {
  // The capacity comes from the disk's entry in the device list, so an unknown key fails before a
  // page can be requested.
  EXPECT_THROW(areas_.GetChangedAreas(2999, "52 aa/3"), Common::Error);
  EXPECT_TRUE(host_.Server().RequestsOf("QueryChangedDiskAreas").empty());
}

}  // namespace
}  // namespace VsphereTest
