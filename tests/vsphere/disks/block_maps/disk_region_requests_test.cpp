// The lease and block-map requests against the stand-in: the fields sent,
// the copies of the replies, the failures, and how a map entry's storage
// element and extents become DiskExtent records.

#include "vsphere/disks/block_maps/disk_region_requests.h"

#include <gtest/gtest.h>

#include "support/error_code.h"
#include "vsphere/disks/extents/assertion_reports.h"
#include "vsphere/disks/block_maps/block_map_replies.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::StorageType;

// Drives AcquireLease and RequestMapDiskRegion against a server with canned replies, then checks
// the plain functions that turn a map entry into a DiskExtent. A request test sets the replies by
// method name, opens a session, makes one call and searches the recorded request as text, so the
// checks depend on the exact ns1 prefixes and element spelling. Most tests walk a table whose row
// name is printed on failure. Where a function reports a broken expectation through an assertion,
// AssertionReports collects the text for the test to compare.
bool Sent(const std::string& request, const std::string& part) { return request.find(part) != std::string::npos; }

// The apiType VirtualCenter tells the client that this server is not a host. No disk manager is
// listed, although the vCenter row expects one with the id DiskManager, so that id does not come
// from this reply.
CannedReply VCenterServiceContent() {
  return {200,
          "<RetrieveServiceContentResponse xmlns=\"urn:vim25\"><returnval>"
          "<rootFolder type=\"Folder\">group-d1</rootFolder>"
          "<propertyCollector type=\"PropertyCollector\">propertyCollector</propertyCollector>"
          "<about><name>VC</name><fullName>Stand-in vCenter</fullName><vendor>Test</vendor><version>7.0.1</version>"
          "<build>1</build><apiType>VirtualCenter</apiType><apiVersion>7.0.1.0</apiVersion></about>"
          "<sessionManager type=\"SessionManager\">SessionManager</sessionManager>"
          "</returnval></RetrieveServiceContentResponse>"};
}

TEST(AcquireLease, AsksTheServersBlockListServiceForTheSnapshotsDiskFile) {
  struct Case {
    const char* name;
    bool vCenter;
    std::string reply;
    const char* manager;
    std::int32_t timeout;
  };
  // A row's last number is the time-out the descriptor must hold. The second row's reply has no
  // leaseTimeout element, and the descriptor falls back to 60 seconds.
  const std::vector<Case> cases = {
      {"host, time-out given", false, AcquireLeaseReply("lease-1", 30), "ha-blklist-service", 30},
      {"host, no time-out", false, AcquireLeaseReply("lease-1"), "ha-blklist-service", 60},
      {"vCenter", true, AcquireLeaseReply("lease-1", 90), "DiskManager", 90},
  };
  for (const Case& c : cases) {
    std::map<std::string, CannedReply> replies = {{"AcquireLease", {200, c.reply}}};
    // The host rows leave this reply to SessionReplies.
    if (c.vCenter) replies.emplace("RetrieveServiceContent", VCenterServiceContent());
    SoapStandIn server(SessionReplies(replies));
    std::string action;
    // The handler gives the same answer as the canned reply but also keeps the SOAPAction line,
    // cut from its name up to the line's end.
    server.Handle("AcquireLease", [&](const std::string& request) {
      action = request.substr(request.find("SOAPAction:"), request.find('\n', request.find("SOAPAction:")) -
                                                               request.find("SOAPAction:"));
      return CannedReply{200, c.reply};
    });
    auto session = OpenSession(server, std::make_shared<RecordingWaitClock>());

    const VirtualWareRaw::VixLeaseDescriptor lease =
        VirtualWareRaw::AcquireLease(*session, "snapshot-7", "[ds1] vm/vm-000001.vmdk");
    EXPECT_EQ(lease.LeaseID, "lease-1") << c.name;
    EXPECT_EQ(lease.LeaseTimeoutSeconds, c.timeout) << c.name;
    const std::string request = server.LastRequest();
    EXPECT_TRUE(Sent(request, std::string("type=\"HostDiskManager\">") + c.manager + "</ns1:_this>")) << c.name;
    EXPECT_TRUE(Sent(request, "type=\"VirtualMachineSnapshot\">snapshot-7</ns1:snapshot>")) << c.name;
    EXPECT_TRUE(Sent(request, "<ns1:diskPath>[ds1] vm/vm-000001.vmdk</ns1:diskPath>")) << c.name;
    // The action names 5.0 even for the vCenter whose content says 7.0.1.0.
    EXPECT_NE(action.find("urn:vim25/5.0"), std::string::npos) << c.name;
  }
}

TEST(RequestMapDiskRegion, SendsTheLeaseAndStartAndCopiesTheWholeReply) {
  // Positions and sizes in TiB do not fit in 32 bits, so a field narrowed on the way out or back
  // would change its value.
  const std::int64_t tib = std::int64_t{1} << 40;
  // One extent is only read-only and the other only lazy-zero, so flags copied crosswise would
  // fail the checks below.
  SoapStandIn server(SessionReplies(
      {{"LeaseMapDiskRegion",
        {200, MapRegionReply({{"naa.600a0b80", {{0, 3 * tib, 4096, true, false}, {4096, 5 * tib, 512, false, true}}},
                              {"<unmapped>", {{8192, 0, 1024, false, false}}}},
                             /*size=*/4 * tib, /*mapStart=*/2 * tib, /*mapLength=*/tib)}}}));
  auto session = OpenSession(server, std::make_shared<RecordingWaitClock>());

  const VirtualWareRaw::HostDiskBlockInfo info =
      VirtualWareRaw::RequestMapDiskRegion(*session, {"lease-9", 60}, 2 * tib);
  const std::string request = server.LastRequest();
  EXPECT_TRUE(Sent(request, "type=\"HostDiskManagerLease\">lease-9</ns1:_this>"));
  EXPECT_TRUE(Sent(request, "<ns1:mapStart>" + std::to_string(2 * tib) + "</ns1:mapStart>"));
  EXPECT_TRUE(Sent(request, "<ns1:mapLength>0</ns1:mapLength>"));

  EXPECT_EQ(info.size, 4 * tib);
  EXPECT_EQ(info.granularity, 512);
  EXPECT_EQ(info.minBlockSize, 512);
  EXPECT_EQ(info.provisionBlockSize, 1048576);
  EXPECT_EQ(info.mapStart, 2 * tib);
  EXPECT_EQ(info.mapLength, tib);
  ASSERT_EQ(info.map.size(), 2u);
  EXPECT_EQ(info.map[0].element, "naa.600a0b80");
  ASSERT_EQ(info.map[0].extent.size(), 2u);
  EXPECT_EQ(info.map[0].extent[1].logicalStart, 4096);
  EXPECT_EQ(info.map[0].extent[1].physicalStart, 5 * tib);
  EXPECT_EQ(info.map[0].extent[1].length, 512);
  EXPECT_TRUE(info.map[0].extent[0].readOnly);
  EXPECT_TRUE(info.map[0].extent[1].lazyZero);
  // The reply carries this name escaped; it has to arrive as plain text.
  EXPECT_EQ(info.map[1].element, "<unmapped>");
  // A copy: it outlives the session's next use.
  session->PurgeMemory();
  EXPECT_EQ(info.map[1].extent.at(0).length, 1024);
}

TEST(DiskRegionRequests, RefusalsAndEmptyRepliesFailWithTheUsedAreasError) {
  struct Case {
    const char* name;
    const char* method;
    CannedReply reply;
    // True when the server answers with a fault, which becomes the error's cause. False when the
    // reply parses but lacks a required part: then there is no cause, and a failed assertion names
    // the missing expression.
    bool refused;
    const char* reported;
  };
  const std::vector<Case> cases = {
      {"lease refused", "AcquireLease", FaultReply(FaultDetail("FileNotFoundFault", "FileNotFound")), true, ""},
      {"map refused", "LeaseMapDiskRegion", FaultReply(FaultDetail("NotFoundFault", "NotFound")), true, ""},
      {"lease reply without value", "AcquireLease", {200, "<AcquireLeaseResponse xmlns=\"urn:vim25\"/>"}, false,
       "leaseResponse.returnval"},
      {"lease reply without lease", "AcquireLease",
       {200, "<AcquireLeaseResponse xmlns=\"urn:vim25\"><returnval><leaseTimeout>5</leaseTimeout></returnval>"
             "</AcquireLeaseResponse>"},
       false, "leaseResponse.returnval->lease"},
      {"map reply without value", "LeaseMapDiskRegion", {200, "<LeaseMapDiskRegionResponse xmlns=\"urn:vim25\"/>"},
       false, "diskRegionResponse.returnval"},
  };
  for (const Case& c : cases) {
    SoapStandIn server(SessionReplies({{c.method, c.reply}}));
    auto session = OpenSession(server, std::make_shared<RecordingWaitClock>());
    // Has to exist before the call whose assertions it collects.
    AssertionReports reports;
    const Common::Error error = TestSupport::ErrorOf([&] {
      if (std::string(c.method) == "AcquireLease") {
        VirtualWareRaw::AcquireLease(*session, "snapshot-1", "[ds] a.vmdk");
      } else {
        VirtualWareRaw::RequestMapDiskRegion(*session, {"lease-1", 60}, 0);
      }
    });
    EXPECT_EQ(error.GetCode(), VirtualWareRaw::kUsedAreasErrorCode) << c.name;
    EXPECT_NE(error.GetText().find(L"Failed to get the used disk areas on storage '"), std::wstring::npos) << c.name;
    EXPECT_EQ(error.GetCause().IsSet(), c.refused) << c.name;
    if (c.refused) {
      EXPECT_NE(error.GetText().find(L"stand-in fault"), std::wstring::npos) << c.name;
    } else {
      EXPECT_TRUE(reports.Has(c.reported)) << c.name;
    }
  }
}

TEST(MakeDiskExtent, TakesTheServersExtentWithTheStorageItLiesOn) {
  // 2^42 + 512 would shrink to 512 in 32 bits. The physical start of 3584 stays a byte offset and
  // is not turned into a sector number.
  const std::int64_t large = (std::int64_t{1} << 42) + 512;
  const VirtualWareRaw::DiskExtent extent =
      VirtualWareRaw::MakeDiskExtent({large, 7 * 512, 1 << 20, true, true}, StorageType::Iscsi, L"iqn.1998-01.com:x");
  EXPECT_EQ(extent.LogicalExtent.Start, static_cast<std::uint64_t>(large));
  EXPECT_EQ(extent.LogicalExtent.Length, 1u << 20);
  EXPECT_EQ(extent.PhysicalStart, 7u * 512);
  EXPECT_EQ(extent.Storage.Type, StorageType::Iscsi);
  EXPECT_EQ(extent.Storage.ExternalStorageID, L"iqn.1998-01.com:x");
}

TEST(StorageIds, StrippingAndJoining) {
  // The cut comes after the first dot or colon: iqn:unit.7 gives unit.7, not 7. An id with no
  // separator gives the empty text, just like an id that ends at its separator.
  const std::vector<std::pair<std::string, std::string>> stripped = {
      {"naa.600a0b80", "600a0b80"}, {"iqn:unit.7", "unit.7"}, {"t10.", ""}, {"vml", ""}, {"", ""}, {".x", "x"}};
  for (const auto& [id, expected] : stripped) EXPECT_EQ(VirtualWareRaw::StripStorageIdPrefix(id), expected) << id;
  // Joined in sorted order, so the same ids give the same text whatever order they were listed in.
  EXPECT_EQ(VirtualWareRaw::JoinExternalStorageIds({"naa.2", "naa.1", "eui.3"}), "eui.3/naa.1/naa.2");
  EXPECT_EQ(VirtualWareRaw::JoinExternalStorageIds({}), "");
}

TEST(SelectExternalStorageId, FindsTheStorageAMapEntryBelongsTo) {
  struct Case {
    const char* name;
    StorageType type;
    std::set<std::string> ids;
    std::string element;
    std::wstring expected;
    const char* reported;  // empty: nothing
  };
  // Local storage has no id, and NFS takes its one export whatever the element says. For iSCSI,
  // element and ids are compared after their prefixes, ignoring case, and the id is returned in
  // its own spelling: vml.700b becomes 700b and finds naa.700B. Both t10:abc and naa.ABC fit
  // eui.abc, and naa.ABC comes first in the set. An id without a prefix is reported but does not
  // end the search: abc strips to nothing, yet naa.1 is still found for x.1.
  const std::vector<Case> cases = {
      {"local", StorageType::Local, {}, "mpx.vmhba0", L"", ""},
      {"local with ids", StorageType::Local, {"naa.1"}, "mpx.vmhba0", L"", "IDs.empty()"},
      {"NFS export", StorageType::Nfs, {"filer:/export/vms"}, "anything", L"filer:/export/vms", ""},
      {"NFS without its export", StorageType::Nfs, {}, "x", L"", "IDs.size() == 1"},
      {"iSCSI by the text after the prefix", StorageType::Iscsi, {"naa.600A", "naa.700B"}, "vml.700b",
       L"naa.700B", ""},
      {"iSCSI first match in set order", StorageType::Iscsi, {"t10:abc", "naa.ABC"}, "eui.abc", L"naa.ABC", ""},
      {"iSCSI UTF-8 id", StorageType::Iscsi, {"naa.\xC3\xA9t\xC3\xA9"}, "vml.\xC3\xA9T\xC3\xA9", L"naa.\x00E9t\x00E9",
       ""},
      {"iSCSI no match", StorageType::Iscsi, {"naa.1"}, "naa.2", L"", "false"},
      {"iSCSI element without prefix", StorageType::Iscsi, {"naa.1", "vml"}, "vml", L"", "strippedLogicalID.size()"},
      {"iSCSI id without prefix", StorageType::Iscsi, {"abc", "naa.1"}, "x.1", L"naa.1", "strippedCurrentID.size()"},
      {"unknown type", static_cast<StorageType>(9), {"naa.1"}, "naa.1", L"", "false"},
  };
  for (const Case& c : cases) {
    AssertionReports reports;
    EXPECT_EQ(VirtualWareRaw::SelectExternalStorageId(c.type, c.ids, c.element), c.expected) << c.name;
    if (*c.reported == '\0') {
      EXPECT_TRUE(reports.All().empty()) << c.name;
    } else {
      // The leading words and the comma frame the expression, so a longer one that contains it
      // does not match.
      EXPECT_TRUE(reports.Has(std::string("Assertion failed: ") + c.reported + ",")) << c.name;
    }
  }
}

}  // namespace
}  // namespace VsphereTest
