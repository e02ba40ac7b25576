// Disks and disk controllers of a machine against the simulator: what each
// change leaves on the machine, read back through the machine object and
// the host's own device list.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/error_code.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/value_as.h"
#include "vsphere/vm/machine/vix_virtual_machine.h"
#include "vsphere/vm/vcsim_machine_test.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;
using TestSupport::CodeOf;

// Capacities are passed in KB, so 1024 * 1024 of them make one GiB.
constexpr std::int64_t kDiskGiB = 1024 * 1024;

// Gives the tests a machine on the simulator and ways to find disks and controllers by their
// place. The helpers list the devices again on each call, so a test looks at the state after its
// last change and not at an object it got earlier.
class DisksOnVmPeerTest : public VcsimMachineTest {
 protected:
  std::unique_ptr<VixVirtualMachineEx> OpenMachine() {
    OpenFirstMachine();
    return CreateVixVirtualMachine(machine_.id, session_.get(), nullptr, VirtualMachine{}, center_->GetApiVersion());
  }
  // Counts the calls since the peer started, so a test takes the number before and after a step
  // and compares the two.
  std::size_t Reconfigurations() {
    const std::vector<std::string> calls = peer_.Calls();
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), "ReconfigVM_Task"));
  }
  // Finds a disk by bus type, bus number and unit, or returns null. Bus type has to be part of the
  // search because a SCSI and a SATA disk can both be at 0:0.
  static std::unique_ptr<VixDisk> DiskAt(VixVirtualMachine& machine, ControllerType bus, std::int32_t busNumber,
                                         std::int32_t unit) {
    auto disks = machine.GetHardDisks();
    for (std::unique_ptr<VixDisk> disk; disks->Next(disk);) {
      // Disks without a controller are passed over, as they have no bus number to compare.
      VixDiskController* controller = disk->GetController();
      if (controller == nullptr || controller->GetBusNumber() != busNumber || disk->GetUnitNumber() != unit) continue;
      const ScsiControllerType type = controller->GetType();
      // The SCSI test relies on the enumeration keeping its SCSI models together between LSILogic
      // and Paravirtual. Any other bus asked for is matched as SATA, so a new bus type needs its
      // own branch here.
      const bool onBus = bus == ControllerType::SCSI
                             ? (type >= ScsiControllerType::LSILogic && type <= ScsiControllerType::Paravirtual)
                             : type == ScsiControllerType::SATA;
      if (onBus) return disk;
    }
    return nullptr;
  }
  static std::vector<std::shared_ptr<VixDiskController>> Controllers(VixVirtualMachine& machine, ControllerType bus) {
    std::vector<std::shared_ptr<VixDiskController>> controllers;
    machine.GetControllersWithType(bus, controllers);
    return controllers;
  }
  // Looks among SCSI controllers only. The shared pointer keeps the one found alive after the list
  // it came from is gone.
  static std::shared_ptr<VixDiskController> ControllerOnBus(VixVirtualMachine& machine, std::int32_t busNumber) {
    for (auto& controller : Controllers(machine, ControllerType::SCSI))
      if (controller->GetBusNumber() == busNumber) return controller;
    return nullptr;
  }
};

TEST_F(DisksOnVmPeerTest, AScsiDiskOnANewBusIsCreatedAttachedAsACloneResizedAndRemoved) {
  ORVA_REQUIRE_PEER(Start(true));
  auto machine = OpenMachine();
  const ScsiControllerType paravirtual = ScsiControllerType::Paravirtual;
  // Bus 1 has to be empty at first, or the controller found later could not be put down to the new
  // disk.
  ASSERT_EQ(ControllerOnBus(*machine, 1), nullptr);

  // The controller comes in the same reconfiguration as the disk.
  const std::size_t before = Reconfigurations();
  const std::string file =
      machine->CreateHardDisk(ControllerType::SCSI, kDiskGiB, 1, 0, L"data disk", "", 3, &paravirtual);
  // Exactly one more call shows that controller and disk were sent together. Two calls could leave
  // a controller without its disk if the second one failed.
  EXPECT_EQ(Reconfigurations(), before + 1);
  ASSERT_FALSE(file.empty());
  // rfind with position 0 tests for a prefix: the returned path starts with the name of the
  // datastore.
  EXPECT_EQ(file.rfind("[LocalDS_0] ", 0), 0u) << file;
  auto created = DiskAt(*machine, ControllerType::SCSI, 1, 0);
  ASSERT_NE(created, nullptr);
  // The path returned by the creation has to be the one the machine lists, since the attach step
  // below passes it on.
  EXPECT_EQ(created->GetFileName(), file);
  EXPECT_EQ(created->GetCapacityKB(), kDiskGiB);
  EXPECT_EQ(created->GetController()->GetType(), paravirtual);
  ASSERT_NE(ControllerOnBus(*machine, 1), nullptr) << "the new controller is listed";

  // A clone is a new child of the file, made in the machine's snapshot folder.
  const std::string snapshotFolder = machine->GetDirectory(1);
  machine->AttachHardDisk(ControllerType::SCSI, file, kDiskGiB, 1, 1,
                          VixVirtualMachine::ATTACH_CLONE | VixVirtualMachine::ATTACH_DEPENDENT, &paravirtual);
  auto clone = DiskAt(*machine, ControllerType::SCSI, 1, 1);
  ASSERT_NE(clone, nullptr);
  // The parent link and the different file name together show that a child was made and the
  // original was not attached directly.
  EXPECT_EQ(clone->GetParentFileName(), file);
  EXPECT_EQ(clone->GetFileName().rfind(snapshotFolder + "/", 0), 0u) << clone->GetFileName();
  EXPECT_NE(clone->GetFileName(), file);
  // A dependent disk is reported with the plain persistent mode.
  EXPECT_EQ(clone->GetDiskMode(), VirtualDiskMode::Persistent);

  const std::uint64_t larger = 2 * kDiskGiB;
  machine->ModifyHardDisk(ControllerType::SCSI, 1, 0, &larger, nullptr, nullptr);
  EXPECT_EQ(DiskAt(*machine, ControllerType::SCSI, 1, 0)->GetCapacityKB(), static_cast<std::int64_t>(larger));
  // Place 1:0 exists on SCSI but not on SATA, so the same numbers with another bus type have to
  // fail rather than resize the SCSI disk.
  EXPECT_EQ(CodeOf([&] { machine->ModifyHardDisk(ControllerType::SATA, 1, 0, &larger, nullptr, nullptr); }),
            kModifyHardDiskErrorCode)
      << "the disk is on SCSI";

  machine->RemoveHardDisk(ControllerType::SCSI, 1, 1, 0);
  EXPECT_EQ(DiskAt(*machine, ControllerType::SCSI, 1, 1), nullptr);
  // The removed clone sat on the same controller, one unit further, so this checks that its
  // neighbour and parent was left alone.
  EXPECT_NE(DiskAt(*machine, ControllerType::SCSI, 1, 0), nullptr);
  // The place is empty now, and a second removal is an error and not silently accepted.
  EXPECT_EQ(CodeOf([&] { machine->RemoveHardDisk(ControllerType::SCSI, 1, 1, 0); }), kRemoveHardDiskErrorCode);
}

TEST_F(DisksOnVmPeerTest, ASataDiskBringsItsControllerAndAnAttachedFileKeepsItsMode) {
  ORVA_REQUIRE_PEER(Start(true));
  auto machine = OpenMachine();
  // Starting without a SATA controller makes the single one found after the creation the one that
  // came with the disk.
  ASSERT_TRUE(Controllers(*machine, ControllerType::SATA).empty());
  // No controller model is passed, and the bus type alone is enough to get a SATA controller.
  const std::string file = machine->CreateHardDisk(ControllerType::SATA, kDiskGiB, 0, 0, L"sata", "", 0, nullptr);
  ASSERT_EQ(Controllers(*machine, ControllerType::SATA).size(), 1u);

  const ScsiControllerType sata = ScsiControllerType::SATA;
  // Attached without the clone flag, so the second disk uses the very same file. Without the
  // dependent flag, nonpersistent becomes the independent nonpersistent mode.
  machine->AttachHardDisk(ControllerType::SATA, file, kDiskGiB, 0, 1, VixVirtualMachine::ATTACH_NONPERSISTENT, &sata);
  auto attached = DiskAt(*machine, ControllerType::SATA, 0, 1);
  ASSERT_NE(attached, nullptr);
  EXPECT_EQ(attached->GetFileName(), file);
  EXPECT_EQ(attached->GetDiskMode(), VirtualDiskMode::IndependentNonpersistent);
  EXPECT_EQ(Controllers(*machine, ControllerType::SATA).size(), 1u) << "no second controller";

  // Kept when asked: the file stays for the disk still using it.
  machine->RemoveHardDisk(ControllerType::SATA, 0, 1, 1);
  EXPECT_EQ(DiskAt(*machine, ControllerType::SATA, 0, 1), nullptr);
  EXPECT_EQ(DiskAt(*machine, ControllerType::SATA, 0, 0)->GetFileName(), file);
}

TEST_F(DisksOnVmPeerTest, ControllersAreListedCreatedRetypedAndRemoved) {
  ORVA_REQUIRE_PEER(Start(true));
  auto machine = OpenMachine();
  const auto initial = Controllers(*machine, ControllerType::SCSI);
  // Stops the test here if the count differs, because the first element is used next and again
  // further down.
  ASSERT_EQ(initial.size(), 1u);
  EXPECT_EQ(initial[0]->GetType(), ScsiControllerType::Paravirtual);
  // Listing by type does not cover IDE, and asking for it gives an error and not an empty list.
  EXPECT_EQ(CodeOf([&] { Controllers(*machine, ControllerType::IDE); }), kNotImplementedErrorCode);

  // Asked and made are kept apart because an unknown type is accepted and turned into LSI Logic.
  struct Case {
    ScsiControllerType asked;
    std::int32_t bus;
    ScsiControllerType made;
  };
  const Case cases[] = {
      {ScsiControllerType::LSILogic, 1, ScsiControllerType::LSILogic},
      {ScsiControllerType::LSILogicSAS, 2, ScsiControllerType::LSILogicSAS},
      {ScsiControllerType::Unknown, 3, ScsiControllerType::LSILogic},
  };
  for (const Case& c : cases) {
    machine->CreateSCSIController(c.asked, c.bus);
    auto made = ControllerOnBus(*machine, c.bus);
    ASSERT_NE(made, nullptr) << c.bus;
    EXPECT_EQ(made->GetType(), c.made) << c.bus;
    // Goes from the bus to the id and back to the bus, so the id of a new controller has to work
    // for a lookup.
    EXPECT_EQ(machine->GetDiskControllerById(made->GetId())->GetBusNumber(), c.bus);
  }
  // Listed in device order, after the one that was there.
  const auto listed = Controllers(*machine, ControllerType::SCSI);
  // The one from the start and the three created above. The order is bus 0, 1, 2 and 3, which the
  // index used for the removal relies on.
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed[0]->GetId(), initial[0]->GetId());
  EXPECT_EQ(listed[3]->GetBusNumber(), 3);

  // Re-typed in place: same id, its disk still on it.
  const std::string first = initial[0]->GetId();
  // The controller still carries the machine's disk while its type changes from Paravirtual to
  // BusLogic.
  machine->ChangeSCSIControllerType(first, ScsiControllerType::BusLogic);
  auto retyped = ControllerOnBus(*machine, 0);
  ASSERT_NE(retyped, nullptr);
  EXPECT_EQ(retyped->GetId(), first);
  EXPECT_EQ(retyped->GetType(), ScsiControllerType::BusLogic);
  auto disk = DiskAt(*machine, ControllerType::SCSI, 0, 0);
  ASSERT_NE(disk, nullptr);
  // Read through the disk, which shows that it hangs on the re-typed controller and not on a
  // leftover of the old one.
  EXPECT_EQ(disk->GetController()->GetType(), ScsiControllerType::BusLogic);

  // Index 2 is the controller on bus 2. The list was taken before the type change, but ids do not
  // change with it, so the entry still fits.
  const std::string removed = listed[2]->GetId();
  machine->RemoveSCSIControllerById(removed);
  EXPECT_EQ(CodeOf([&] { machine->GetDiskControllerById(removed); }), kScsiAdapterNotFoundErrorCode);
  EXPECT_EQ(ControllerOnBus(*machine, 2), nullptr) << "gone from the host too";
  // Removing by an id that is gone fails with the same code as looking it up.
  EXPECT_EQ(CodeOf([&] { machine->RemoveSCSIControllerById(removed); }), kScsiAdapterNotFoundErrorCode);
}

TEST_F(DisksOnVmPeerTest, TheBootDiskIsTheOneAtThePlaceAndOnlyIt) {
  ORVA_REQUIRE_PEER(Start(true));
  auto machine = OpenMachine();
  // Gives the machine a second disk at 0:0, this time on SATA, so the bus type has to tell the two
  // apart.
  const std::string file = machine->CreateHardDisk(ControllerType::SATA, kDiskGiB, 0, 0, L"boot", "", 0, nullptr);
  ASSERT_FALSE(file.empty());

  struct Case {
    const char* name;
    ControllerType bus;
    std::int32_t busNumber;
    std::int32_t unit;
    bool found;
  };
  const Case cases[] = {
      {"the model's SCSI disk", ControllerType::SCSI, 0, 0, true},
      {"the new SATA disk", ControllerType::SATA, 0, 0, true},
      {"an empty unit", ControllerType::SCSI, 0, 5, false},
      {"a bus without controller", ControllerType::SCSI, 3, 0, false},
      {"a place on another bus type", ControllerType::NVME, 0, 0, false},
      {"no bus type", ControllerType::Unknown, 0, 0, false},
  };
  for (const Case& c : cases) {
    if (!c.found) {
      // A place without a disk has to be refused, whether the unit, the controller or the bus type
      // is what does not match.
      EXPECT_EQ(CodeOf([&] { machine->SetBootableDisk(c.bus, c.busNumber, c.unit); }), kVMSettingErrorCode) << c.name;
      continue;
    }
    machine->SetBootableDisk(c.bus, c.busNumber, c.unit);
    // Read from the host and not from the machine object, so it shows what the reconfiguration
    // left there.
    const auto* options = detail::ValueAs<ns1__VirtualMachineBootOptions>(MachineProperty("config.bootOptions"));
    ASSERT_NE(options, nullptr) << c.name;
    // Still one entry after the second disk was chosen, so the boot order is replaced and not
    // added to.
    ASSERT_EQ(options->bootOrder.size(), 1u) << c.name;
    // Boot order entries come in several kinds, and the cast gives null for one that is not a
    // disk.
    const auto* disk = dynamic_cast<const ns1__VirtualMachineBootOptionsBootableDiskDevice*>(options->bootOrder[0]);
    ASSERT_NE(disk, nullptr) << c.name;
    // The boot order names the disk by its device key. Put into the id format, it can be compared
    // with the disk found at the requested place.
    EXPECT_EQ("config.hardware.device[" + std::to_string(disk->deviceKey) + "]",
              DiskAt(*machine, c.bus, c.busNumber, c.unit)->GetId())
        << c.name;
  }
}

}  // namespace
}  // namespace VsphereTest
