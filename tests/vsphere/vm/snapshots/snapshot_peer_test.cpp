// Snapshots of a machine of the simulator: two created (the second without a
// name), the tree walked in pre-order, the path from the current snapshot,
// reverts, and a removal that keeps the later snapshot.

#include <gtest/gtest.h>

#include <list>

#include "support/error_code.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/vm/snapshots/snapshot_name.h"
#include "vsphere/vm/snapshots/snapshot_operations.h"
#include "vsphere/vm/vcsim_machine_test.h"

namespace VsphereTest {
namespace {

class SnapshotPeerTest : public VcsimMachineTest {
 protected:
  // The snapshot objects as the machine object makes them, from the tree.
  VirtualWareRaw::SnapshotMaker Maker() {
    return [this](const std::string& id) {
      return VirtualWareRaw::CreateVixSnapshot(
          VirtualWareRaw::ReadSnapshotDescription(*session_, machine_.id, id), machine_, nullptr);
    };
  }
  std::optional<std::string> Current() { return VirtualWareRaw::ReadCurrentSnapshotId(*session_, machine_.id); }
};

TEST_F(SnapshotPeerTest, TwoSnapshotsAreWalkedRevertedAndTheFirstRemovedWithoutItsChild) {
  ORVA_REQUIRE_PEER(Start(false));
  OpenFirstMachine(false);
  const std::time_t before = std::time(nullptr);
  const std::string first = VirtualWareRaw::CreateVMSnapshot(target_, L"before upgrade", L"first", false);
  const std::string second = VirtualWareRaw::CreateVMSnapshot(target_, L"", L"", true);
  const std::time_t after = std::time(nullptr);
  ASSERT_FALSE(first.empty());
  ASSERT_NE(first, second);

  EXPECT_EQ(VirtualWareRaw::ReadSnapshotIds(*session_, machine_.id), (std::list<std::string>{first, second}));
  EXPECT_EQ(Current(), second);
  const auto path = VirtualWareRaw::CollectSnapshotPathFromCurrent(*session_, machine_.id, Maker());
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path[0]->GetId(), second);
  EXPECT_EQ(path[1]->GetId(), first);
  EXPECT_EQ(path[1]->GetName(), "before upgrade");
  EXPECT_EQ(path[1]->GetDescription(), "first");
  // The unnamed one carries the generated name of its creation time.
  const std::string generated = path[0]->GetName();
  bool madeMeanwhile = false;
  for (std::time_t t = before; t <= after; ++t) madeMeanwhile |= generated == VirtualWareRaw::GeneratedSnapshotName(t);
  EXPECT_TRUE(madeMeanwhile) << generated;

  VirtualWareRaw::RevertVMToSnapshot(target_, first);
  EXPECT_EQ(Current(), first);
  VirtualWareRaw::RevertVMToCurrentSnapshot(target_);
  EXPECT_EQ(Current(), first);

  // The simulator fails on removing a current snapshot that has no parent.
  VirtualWareRaw::RevertVMToSnapshot(target_, second);
  VirtualWareRaw::RemoveVMSnapshot(target_, first);
  EXPECT_EQ(VirtualWareRaw::ReadSnapshotIds(*session_, machine_.id), std::list<std::string>{second});
  // The removed snapshot is gone: reverting to it is refused.
  EXPECT_EQ(TestSupport::CodeOf([&] { VirtualWareRaw::RevertVMToSnapshot(target_, first); }),
            VirtualWareRaw::kSnapshotErrorCode);
}

TEST_F(SnapshotPeerTest, MachineWithoutSnapshotsHasNoTreeAndNothingToRevertTo) {
  ORVA_REQUIRE_PEER(Start(true));
  OpenFirstMachine();
  EXPECT_TRUE(VirtualWareRaw::ReadSnapshotIds(*session_, machine_.id).empty());
  EXPECT_EQ(Current(), std::nullopt);
  EXPECT_TRUE(VirtualWareRaw::CollectSnapshotPathFromCurrent(*session_, machine_.id, Maker()).empty());
  const Common::Error error = TestSupport::ErrorOf([&] { VirtualWareRaw::RevertVMToCurrentSnapshot(target_); });
  EXPECT_EQ(error.GetCode(), VirtualWareRaw::kSnapshotErrorCode);
  EXPECT_EQ(error.GetText().rfind(L"Failed to revert to snapshot (", 0), 0u) << error.GetFullTextUtf8();
}

}  // namespace
}  // namespace VsphereTest
