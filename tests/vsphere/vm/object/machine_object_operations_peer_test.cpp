// The machine object's power, move and snapshot slots against the
// simulator: the state read back through the object, the description kept
// across them, and snapshot objects carrying the snapshot's own disks.

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "support/error_code.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/value_as.h"
#include "vsphere/vm/machine/vix_virtual_machine.h"
#include "vsphere/vm/vcsim_machine_test.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// Adds to the simulator fixture a way to make the machine object and two counters used by the
// checks.
class MachineObjectOperationsPeerTest : public VcsimMachineTest {
 protected:
  std::unique_ptr<VixVirtualMachineEx> Machine(const VixApiVersion& version) {
    return CreateVixVirtualMachine(machine_.id, session_.get(), nullptr, VirtualMachine{}, version);
  }
  // Counts every property read and not only those of the description, so the number means
  // something only as a difference around a single step.
  std::size_t DescriptionReads() {
    const std::vector<std::string> calls = peer_.Calls();
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), "RetrieveProperties"));
  }
  // Uses the iterator up, so a caller that wants the disks afterwards has to call Reset().
  static std::size_t DiskCount(Iterator<VixDisk>& disks) {
    std::size_t count = 0;
    for (std::unique_ptr<VixDisk> disk; disks.Next(disk);) ++count;
    return count;
  }
};

// The power state is read back after each operation, so a state remembered by the object would be
// noticed.
TEST_F(MachineObjectOperationsPeerTest, PoweredOffOnShutDownAndMovedKeepingTheDescription) {
  ORVA_REQUIRE_PEER(Start(true));
  OpenFirstMachine();
  auto machine = Machine(center_->GetApiVersion());
  ASSERT_EQ(machine->GetPowerState(), VMPowerState::Running);
  // This read loads the description that the last check expects to find still in place.
  const std::wstring name = machine->GetName();

  machine->PowerOff();
  EXPECT_EQ(machine->GetPowerState(), VMPowerState::Stopped);
  machine->PowerOn();
  EXPECT_EQ(machine->GetPowerState(), VMPowerState::Running);
  machine->ShutdownGuest();
  EXPECT_EQ(machine->GetPowerState(), VMPowerState::Stopped);
  // Refused by the host once the machine is off: the error names it.
  const Common::Error refused = TestSupport::ErrorOf([&] { machine->ShutdownGuest(); });
  // The machine is already stopped, so this second shutdown fails, and the error must give the
  // machine's name in single quotes.
  EXPECT_EQ(refused.GetCode(), kShutdownGuestErrorCode);
  EXPECT_NE(refused.GetText().find(L"'" + name + L"'"), std::wstring::npos) << refused.GetFullTextUtf8();

  std::vector<HostResource> hosts;
  center_->EnumHostResources(hosts);
  // front() is used just below and needs at least one host.
  ASSERT_FALSE(hosts.empty());
  VixClientImpl host(std::make_shared<FixedSessionProvider>(session_), hosts.front().hostId);
  const std::string folder = host.EnsureFolderExists(hosts.front().vmFolderId, "moved");
  machine->MoveToFolder(folder);
  // The parent is read from the simulator and not through the machine object, so it confirms the
  // move on the host's side.
  const auto* parent = detail::ValueAs<ns1__ManagedObjectReference>(MachineProperty("parent"));
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->__item, folder);
  EXPECT_EQ(machine->GetResourcePoolId(), machine_.resourcePoolId);

  // None of them dropped the description read before.
  const std::size_t reads = DescriptionReads();
  EXPECT_EQ(machine->GetName(), name);
  EXPECT_EQ(DescriptionReads(), reads);
}

// The two snapshots form a line, first and then second, and the rest of the test moves the current
// position along it.
TEST_F(MachineObjectOperationsPeerTest, SnapshottedTwiceWalkedAndReverted) {
  ORVA_REQUIRE_PEER(Start(false));
  OpenFirstMachine(false);
  auto machine = Machine(Connect()->GetEsxHost()->GetApiVersion());
  EXPECT_TRUE(machine->GetAllSnapshotIDs().empty());
  EXPECT_EQ(machine->GetCurrentSnapshot(), std::nullopt);
  EXPECT_TRUE(machine->GetSnapshotPathFromCurrent().empty());

  const std::string first = machine->CreateSnapshot(L"before upgrade", L"first", false);
  const std::string second = machine->CreateSnapshot(L"after upgrade", L"second", false);
  ASSERT_NE(first, second);
  // The list runs from the older snapshot to the newer one, while the path below starts at the
  // current snapshot and goes back.
  EXPECT_EQ(machine->GetAllSnapshotIDs(), (std::list<std::string>{first, second}));
  EXPECT_EQ(machine->GetCurrentSnapshot(), second);

  const auto path = machine->GetSnapshotPathFromCurrent();
  // Guards the two indexed reads that follow.
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path[0]->GetId(), second);
  EXPECT_EQ(path[0]->GetName(), "after upgrade");
  EXPECT_EQ(path[1]->GetId(), first);
  EXPECT_EQ(path[1]->GetDescription(), "first");
  // Each carries the machine's configuration and disks as the snapshot holds them.
  for (const auto& snapshot : path) {
    ASSERT_NE(snapshot->GetVirtualMachine(), nullptr);
    EXPECT_EQ(snapshot->GetVirtualMachine()->id, machine_.id);
    EXPECT_EQ(snapshot->GetVirtualMachine()->name, machine_.name);
    auto machineDisks = machine->GetHardDisks();
    auto snapshotDisks = snapshot->GetDisks();
    EXPECT_EQ(DiskCount(*snapshotDisks), DiskCount(*machineDisks));
    // DiskCount has just read this iterator to its end, so without the reset Next would find
    // nothing.
    snapshotDisks->Reset();
    std::unique_ptr<VixDisk> disk;
    ASSERT_TRUE(snapshotDisks->Next(disk));
    ASSERT_NE(disk->GetController(), nullptr) << "a snapshot's disk knows its controller";
    // The disk takes its bus number from the controller it holds, so the two must agree.
    EXPECT_EQ(disk->GetBusNumber(), disk->GetController()->GetBusNumber());
  }

  // Going back makes the first snapshot current but does not delete the second one.
  machine->RevertToSnapshot(first);
  EXPECT_EQ(machine->GetCurrentSnapshot(), first);
  // Returns to the current snapshot, so the position stays where it was.
  machine->RevertCurrentSnapshot();
  EXPECT_EQ(machine->GetCurrentSnapshot(), first);
  // The first snapshot has no parent, so the path from it holds only itself.
  EXPECT_EQ(machine->GetSnapshotPathFromCurrent().size(), 1u);

  // Makes the second snapshot current again, so the one removed next is its parent and not the
  // current one. The removal must leave the second in place.
  machine->RevertToSnapshot(second);
  machine->RemoveSnapshot(first);
  EXPECT_EQ(machine->GetAllSnapshotIDs(), std::list<std::string>{second});
  // A snapshot the host no longer knows fails in its configuration read.
  EXPECT_TRUE(TestSupport::ErrorOf([&] { machine->GetSnapshot(first); }).IsSet());
}

}  // namespace
}  // namespace VsphereTest
