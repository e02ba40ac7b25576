// Walks over the snapshot tree a host reports, against the stand-in: the
// ids in pre-order, the path from the current snapshot to the root, the
// description of one snapshot, and the frozen snapshot objects.

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "vsphere/stand_in_session.h"
#include "vsphere/vm/templates/disk_templates.h"
#include "vsphere/vm/snapshots/snapshot_operations.h"
#include "vsphere/vm/snapshots/vix_snapshot.h"

namespace VsphereTest {
namespace {

// The tree and the current snapshot are both read with this method, so replies for either go into
// one queue and must be queued in the order the code asks for them.
const std::string kTreeRetrieve = "RetrieveProperties";

// A test's shorthand for one snapshot. The name and description sent to the client are made from
// the id, so a check can tell from the text alone which node was read.
struct SnapshotTreeNode {
  std::string id;
  std::vector<SnapshotTreeNode> children;
  std::string manifest;  // none when empty
};

// Writes the inside of one node without its enclosing element, because that element is named
// differently for a root and for a child. Children are nested after the fields of their parent,
// recursively, so the order in the text is the pre-order the id test expects.
std::string SnapshotNodeXml(const SnapshotTreeNode& node) {
  std::string xml = "<snapshot type=\"VirtualMachineSnapshot\">" + node.id +
                    "</snapshot><vm type=\"VirtualMachine\">vm-7</vm><name>name of " + node.id +
                    "</name><description>about " + node.id +
                    "</description><createTime>2026-12-15T01:00:00Z</createTime><state>poweredOn</state>"
                    "<quiesced>false</quiesced>";
  // The element is left out, not sent empty, so that a snapshot without a manifest can be tested.
  if (!node.manifest.empty()) xml += "<backupManifest>" + node.manifest + "</backupManifest>";
  for (const SnapshotTreeNode& child : node.children) xml += "<childSnapshotList>" + SnapshotNodeXml(child) + "</childSnapshotList>";
  return xml;
}

// Roots are siblings inside one array value, which lets a reply carry several separate trees.
CannedReply SnapshotTreeReply(const std::vector<SnapshotTreeNode>& roots) {
  std::string nodes;
  for (const SnapshotTreeNode& root : roots) nodes += "<VirtualMachineSnapshotTree>" + SnapshotNodeXml(root) + "</VirtualMachineSnapshotTree>";
  return PropertiesReply("VirtualMachine", "vm-7",
                         "<propSet><name>snapshot.rootSnapshotList</name><val "
                         "xsi:type=\"ArrayOfVirtualMachineSnapshotTree\">" +
                             nodes + "</val></propSet>");
}
// The reference type is a parameter so that a test can send something that is not a snapshot under
// the property of the current snapshot.
CannedReply CurrentSnapshotReply(const std::string& type, const std::string& id) {
  return PropertiesReply("VirtualMachine", "vm-7",
                         "<propSet><name>snapshot.currentSnapshot</name><val xsi:type=\"ManagedObjectReference\" "
                         "type=\"" + type + "\">" + id + "</val></propSet>");
}
// The machine is answered but the property is missing from the reply, which is how these tests say
// that it has no snapshots.
CannedReply NoSnapshotValueReply() { return PropertiesReply("VirtualMachine", "vm-7", ""); }

// Root A with children B (which has child C) and D; a second root E.
const std::vector<SnapshotTreeNode> kSnapshotForest{{"A", {{"B", {{"C", {}, "manifest of C"}}, ""}, {"D", {}, ""}}, ""}, {"E", {}, ""}};

class SnapshotTreeTest : public ::testing::Test {
 protected:
  // The session is opened before a test queues its own replies, so the logon requests do not use
  // them up.
  void SetUp() override { session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>()); }

  // Makes snapshot objects from the tree's description only, noting the ids asked.
  VirtualWareRaw::SnapshotMaker Maker() {
    // The lambda keeps a pointer to the fixture, so the maker must not be used after the test has
    // ended. The two empty texts, the zero and the null iterator are the description, manifest,
    // time and disks, which the path tests do not look at.
    return [this](const std::string& id) {
      made_.push_back(id);
      return VirtualWareRaw::CreateVixSnapshot({id, "name of " + id, "", "", 0}, VirtualWareRaw::VirtualMachine(),
                                               nullptr);
    };
  }

  // Declared before session_, so that the session is destroyed first, while the server it talks to
  // still exists.
  SoapStandIn server_{SessionReplies()};
  std::shared_ptr<VirtualWareRaw::VixSupp> session_;
  std::vector<std::string> made_;
};

TEST_F(SnapshotTreeTest, IdsComeInPreOrderOverAllRoots) {
  // The two calls below take these replies in turn: the first sees the forest, the second a
  // machine without the property and answers an empty list.
  server_.Queue(kTreeRetrieve, {SnapshotTreeReply(kSnapshotForest), NoSnapshotValueReply()});
  EXPECT_EQ(VirtualWareRaw::ReadSnapshotIds(*session_, "vm-7"), (std::list<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_TRUE(VirtualWareRaw::ReadSnapshotIds(*session_, "vm-7").empty());
  EXPECT_NE(server_.LastRequest().find("snapshot.rootSnapshotList"), std::string::npos);
}

TEST_F(SnapshotTreeTest, PathRunsFromTheCurrentSnapshotUpToItsRoot) {
  // The reads field counts the expected requests. It equals the number of replies queued in each
  // row, so no row leaves a reply behind for the next one.
  const struct {
    const char* name;
    std::vector<CannedReply> replies;
    std::vector<std::string> path;
    std::size_t reads;
  } cases[] = {
      {"current leaf", {CurrentSnapshotReply("VirtualMachineSnapshot", "C"), SnapshotTreeReply(kSnapshotForest)}, {"C", "B", "A"}, 2},
      {"current root of the second tree", {CurrentSnapshotReply("VirtualMachineSnapshot", "E"), SnapshotTreeReply(kSnapshotForest)}, {"E"}, 2},
      {"no current snapshot: the tree is not read", {NoSnapshotValueReply()}, {}, 1},
      {"a current snapshot the tree lacks", {CurrentSnapshotReply("VirtualMachineSnapshot", "Z"), SnapshotTreeReply(kSnapshotForest)}, {}, 2},
      {"a reference of another type", {CurrentSnapshotReply("VirtualMachine", "vm-7")}, {}, 1},
  };
  for (const auto& c : cases) {
    made_.clear();
    // The server keeps requests from earlier rows, so only the difference to this count belongs to
    // the current row.
    const std::size_t before = server_.RequestsOf(kTreeRetrieve).size();
    server_.Queue(kTreeRetrieve, c.replies);
    const auto path = VirtualWareRaw::CollectSnapshotPathFromCurrent(*session_, "vm-7", Maker());
    std::vector<std::string> ids;
    for (const auto& snapshot : path) ids.push_back(snapshot->GetId());
    EXPECT_EQ(ids, c.path) << c.name;
    // Snapshot objects are made for the path alone and in its order. For C that is C, B, A, while
    // D and E are passed over; for Z, which is in neither tree, the maker is not called.
    EXPECT_EQ(made_, c.path) << c.name;
    EXPECT_EQ(server_.RequestsOf(kTreeRetrieve).size() - before, c.reads) << c.name;
  }
}

TEST_F(SnapshotTreeTest, CurrentSnapshotIsOnlyASnapshotReference) {
  server_.Queue(kTreeRetrieve, {CurrentSnapshotReply("VirtualMachineSnapshot", "B"), CurrentSnapshotReply("Folder", "B"), NoSnapshotValueReply()});
  EXPECT_EQ(VirtualWareRaw::ReadCurrentSnapshotId(*session_, "vm-7"), std::optional<std::string>("B"));
  // The id B does exist in the forest, but the reference says Folder, and the type decides.
  EXPECT_EQ(VirtualWareRaw::ReadCurrentSnapshotId(*session_, "vm-7"), std::nullopt);
  EXPECT_EQ(VirtualWareRaw::ReadCurrentSnapshotId(*session_, "vm-7"), std::nullopt);
}

TEST_F(SnapshotTreeTest, DescriptionIsTakenFromTheFirstNodeWithTheId) {
  // One reply for each of the three calls below: the tree is read again every time and not
  // remembered between calls.
  server_.Queue(kTreeRetrieve, {SnapshotTreeReply(kSnapshotForest), SnapshotTreeReply(kSnapshotForest), SnapshotTreeReply(kSnapshotForest)});
  const VirtualWareRaw::SnapshotDescription leaf = VirtualWareRaw::ReadSnapshotDescription(*session_, "vm-7", "C");
  EXPECT_EQ(leaf.id, "C");
  EXPECT_EQ(leaf.name, "name of C");
  EXPECT_EQ(leaf.description, "about C");
  EXPECT_EQ(leaf.backupManifest, "manifest of C");
  EXPECT_EQ(leaf.createTime, 1797296400);  // 2026-12-15T01:00:00Z

  const VirtualWareRaw::SnapshotDescription plain = VirtualWareRaw::ReadSnapshotDescription(*session_, "vm-7", "D");
  EXPECT_EQ(plain.name, "name of D");
  // D was sent without a manifest element, which reads as empty text and not as an error.
  EXPECT_EQ(plain.backupManifest, "");

  // An id the tree lacks (ids compare exactly) is described by nothing.
  const VirtualWareRaw::SnapshotDescription missing = VirtualWareRaw::ReadSnapshotDescription(*session_, "vm-7", "c");
  EXPECT_EQ(missing.id, "");
  EXPECT_EQ(missing.name, "");
  EXPECT_EQ(missing.createTime, 0);
}

TEST(VixSnapshotTest, SnapshotKeepsItsDescriptionAndHandsOutIndependentDiskIterators) {
  VirtualWareRaw::VirtualMachine record;
  record.id = "vm-7";
  record.annotation = L"\u0431\u044d\u043a\u0430\u043f";
  std::vector<VirtualWareRaw::VixDiskTemplate> disks;
  for (const char* file : {"[ds1] web/web.vmdk", "[ds1] web/data.vmdk"}) {
    VirtualWareRaw::VixAddDeviceSpec::HDD hdd;
    hdd.FileName = file;
    disks.emplace_back(hdd, VirtualWareRaw::ControllerType::IDE, nullptr);
  }
  // The braces give id, name, description, manifest and creation time in that order. The iterator
  // is moved in, so from here on the snapshot owns it.
  auto snapshot = VirtualWareRaw::CreateVixSnapshot({"snapshot-3", "nightly", "before", "manifest", 42}, record,
                                                    std::make_unique<VirtualWareRaw::DiskTemplateIterator>(disks));
  // The snapshot must hold its own copy of the record: this later change may not show in the
  // checks below.
  record.annotation = L"changed later";
  EXPECT_EQ(snapshot->GetId(), "snapshot-3");
  EXPECT_EQ(snapshot->GetName(), "nightly");
  EXPECT_EQ(snapshot->GetDescription(), "before");
  EXPECT_EQ(snapshot->GetBackupManifest(), "manifest");
  EXPECT_EQ(snapshot->GetCreateTime(), 42);
  // The annotation comes out as UTF-8, so the five Cyrillic letters become ten bytes. The record
  // returned below keeps the wide form.
  EXPECT_EQ(snapshot->GetAnnotation(), "\xd0\xb1\xd1\x8d\xd0\xba\xd0\xb0\xd0\xbf");
  EXPECT_EQ(snapshot->GetVirtualMachine()->id, "vm-7");
  EXPECT_EQ(snapshot->GetVirtualMachine()->annotation, L"\u0431\u044d\u043a\u0430\u043f");
  // A second iterator starts at the first disk, wherever the first one is.
  auto first = snapshot->GetDisks();
  std::unique_ptr<VirtualWareRaw::VixDisk> disk;
  ASSERT_TRUE(first->Next(disk));
  ASSERT_TRUE(first->Next(disk));
  EXPECT_EQ(disk->GetFileName(), "[ds1] web/data.vmdk");
  // With both disks handed out, Next answers false; the first iterator is now at its end, which
  // makes the check on the second one meaningful.
  EXPECT_FALSE(first->Next(disk));
  auto second = snapshot->GetDisks();
  ASSERT_TRUE(second->Next(disk));
  EXPECT_EQ(disk->GetFileName(), "[ds1] web/web.vmdk");
}

TEST(VixSnapshotTest, SnapshotMadeWithoutDisksHasNone) {
  auto snapshot = VirtualWareRaw::CreateVixSnapshot({}, VirtualWareRaw::VirtualMachine(), nullptr);
  std::unique_ptr<VirtualWareRaw::VixDisk> disk;
  // GetDisks is used here without a null check: a snapshot made with a null iterator still hands
  // out an iterator, which ends at once.
  EXPECT_FALSE(snapshot->GetDisks()->Next(disk));
  EXPECT_EQ(snapshot->GetId(), "");
}

}  // namespace
}  // namespace VsphereTest
