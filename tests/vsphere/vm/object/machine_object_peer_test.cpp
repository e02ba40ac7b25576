// The machine object against vcsim's standalone host: settings changed and
// read back through the same object and a new one, devices added and found,
// and the device cache that a Create leaves as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "soapH.h"
#include "support/peer_fixture.h"
#include "vsphere/client/vix_client.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/records/machines_view.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vcsim_client_test.h"
#include "vsphere/vocabulary/device_kinds.h"
#include "vsphere/vm/machine/vix_virtual_machine.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// Holds what is needed to build machine objects, not a machine itself: Open fills version_,
// machineId_ and session_, and Machine() makes a new object from them. A test can so compare an
// object that already keeps what it has read with one that has read nothing. Each test runs Open
// first, since the other members rely on what it sets.
class MachineObjectPeerTest : public VcsimClientTest {
 protected:
  // A session and the id of the host's first machine.
  [[nodiscard]] NetTest::PeerProblem Open() {
    // A problem is returned before anything connects, so session_ is still null then and the test
    // must go no further. The empty value at the end means success.
    if (NetTest::PeerProblem problem = Start(false)) return problem;
    auto host = Connect()->GetEsxHost();
    version_ = host->GetApiVersion();
    MachinesView view;
    host->GetMachinesView(view, 0);
    // With no machine listed, machineId_ stays empty and Open still reports success. The first
    // test asserts on the id before using it.
    if (!view.machines.empty()) machineId_ = view.machines.front().id;
    session_ = OpenSession();
    // Set before any machine object exists, so the waits for tasks in the tests all come after it.
    session_->SetWaitClock(std::make_shared<RecordingWaitClock>());
    return {};
  }

  // Each call builds a new object with no cached state. It is given a bare pointer to the session,
  // so session_ has to outlive the object.
  std::unique_ptr<VixVirtualMachineEx> Machine() {
    return CreateVixVirtualMachine(machineId_, session_.get(), nullptr, VirtualMachine{}, version_);
  }

  // Removes the device of that id with a ReconfigVM_Task of its own.
  void RemoveDevice(const std::string& id) {
    const ManagedObjectReference machine("VirtualMachine", machineId_);
    // The cast gives null both for a missing value and for one of another type, so the one
    // assertion below covers the two cases.
    auto* devices =
        dynamic_cast<ns1__ArrayOfVirtualDevice*>(session_->GetDynamicProperty(machine, "config.hardware.device"));
    // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
    ASSERT_NE(devices, nullptr);
    ns1__VirtualDevice* device = nullptr;
    // The id is compared with the path made from each device's key, the same form in which the
    // machine object lists its ids. Null entries are skipped, and no match leaves device null.
    for (ns1__VirtualDevice* listed : devices->VirtualDevice)
      if (listed != nullptr && MakeDevicePath(listed->key) == id) device = listed;
    ASSERT_NE(device, nullptr) << id;
    // The request is built from locals linked by address, this one included, so all of them must
    // stay alive until Call has returned.
    ns1__VirtualDeviceConfigSpecOperation operation = ns1__VirtualDeviceConfigSpecOperation__remove;
    ns1__VirtualDeviceConfigSpec change;
    change.operation = &operation;
    change.device = device;
    ns1__VirtualMachineConfigSpec spec;
    spec.deviceChange.push_back(&change);
    ManagedObjectReference target("VirtualMachine", machineId_);
    ns1__ReconfigVMRequestType request;
    request._USCOREthis = &target;
    request.spec = &spec;
    _ns1__ReconfigVM_USCORETaskResponse response;
    ASSERT_FALSE(
        session_->Call(&VimBindingProxy::ReconfigVM_USCORETask, &request, response, CreateSoapFaultControl(0, 1))
            .IsSet());
    // Call only starts the task. Without this wait a following read could still find the device.
    session_->WaitForTaskResultId("RemoveDevice", response.returnval->__item, 2147483647);
  }

  VixApiVersion version_;
  std::string machineId_;
  std::shared_ptr<VixSupp> session_;
};

TEST_F(MachineObjectPeerTest, RenamedResizedAndReadBackByTheSameObjectAndANewOne) {
  ORVA_REQUIRE_PEER(Open());
  ASSERT_FALSE(machineId_.empty());
  auto machine = Machine();
  const std::wstring before = machine->GetName();
  EXPECT_FALSE(before.empty());
  EXPECT_FALSE(machine->GetVmxPath().empty());
  EXPECT_FALSE(machine->GetUuid().empty());

  // The accented letter shows that a name outside ASCII survives the conversion to the wire and
  // back.
  machine->SetName(L"renamed \u00e9");
  machine->SetMemoryMB(96);
  machine->SetProcessorsCount(2);
  EXPECT_EQ(machine->GetName(), L"renamed \u00e9");
  EXPECT_EQ(machine->GetMemoryMB(), 96u);
  EXPECT_EQ(machine->GetProcessorsCount(), 2u);

  // The first object could be repeating what it was told; a new one has to ask the server, which
  // proves that the changes were stored there.
  auto fresh = Machine();
  EXPECT_EQ(fresh->GetName(), L"renamed \u00e9");
  EXPECT_EQ(fresh->GetMemoryMB(), 96u);
  EXPECT_EQ(fresh->GetProcessorsCount(), 2u);
  EXPECT_EQ(fresh->GetUuid(), machine->GetUuid());
}

TEST_F(MachineObjectPeerTest, ADescriptionReadIsOneRequestUntilAChangeDropsIt) {
  ORVA_REQUIRE_PEER(Open());
  auto machine = Machine();
  // Counts every property read so far, those of Open and of task waits included. Only differences
  // between two counts say something about the description.
  const auto reads = [&] {
    const std::vector<std::string> calls = peer_.Calls();
    return std::count(calls.begin(), calls.end(), "RetrieveProperties");
  };
  const auto first = reads();
  machine->GetName();
  machine->GetMemoryMB();
  machine->GetAnnotation();
  EXPECT_EQ(reads(), first + 1);

  machine->SetAnnotation(L"nightly");
  // Taken after the setter has returned, so the polls of its own task are not counted as a read of
  // the description.
  const auto afterChange = reads();
  EXPECT_EQ(machine->GetAnnotation(), L"nightly");
  EXPECT_EQ(reads(), afterChange + 1) << "the change dropped the description";
  machine->GetName();
  EXPECT_EQ(reads(), afterChange + 1);
}

TEST_F(MachineObjectPeerTest, DisksAreListedWithTheirControllersFromAFreshRead) {
  ORVA_REQUIRE_PEER(Open());
  auto machine = Machine();
  auto disks = machine->GetHardDisks();
  std::unique_ptr<VixDisk> disk;
  ASSERT_TRUE(disks->Next(disk)) << "vcsim's machines have a disk";
  EXPECT_NE(disk->GetFileName().find(".vmdk"), std::string::npos) << disk->GetFileName();
  EXPECT_GT(disk->GetCapacityKB(), 0);
  ASSERT_NE(disk->GetController(), nullptr);
  EXPECT_EQ(disk->GetBusNumber(), disk->GetController()->GetBusNumber());
  const std::size_t calls = peer_.Calls().size();
  // The result is dropped on purpose: only the growth of the call count matters.
  machine->GetHardDisks();
  EXPECT_GT(peer_.Calls().size(), calls) << "disks are read again each time";
}

TEST_F(MachineObjectPeerTest, ACdAndANicAreAddedFoundAndRemoved) {
  ORVA_REQUIRE_PEER(Open());
  auto machine = Machine();
  std::list<std::string> adapters;
  // These two lists are the baseline: new ids are those not in them, and the end of the test
  // compares with them again. This call also fills the object's device cache before the adapter is
  // added.
  machine->EnumerateNetworkAdapters(adapters);
  std::list<std::string> drives;
  machine->EnumerateCDRoms(drives);

  // The first free place on the IDE buses.
  std::int32_t bus = -1;
  std::int32_t unit = -1;
  // Both loops test bus, so setting it ends them together. The places are tried as 0:0, 0:1, 1:0,
  // 1:1; with one drive at 0:0 the result is bus 0, unit 1.
  for (std::int32_t b = 0; b < 2 && bus < 0; ++b)
    for (std::int32_t u = 0; u < 2 && bus < 0; ++u) {
      bool taken = false;
      for (const std::string& id : drives) {
        auto drive = machine->GetCDRomById(id);
        taken = taken || (drive->GetBusNumber() == b && drive->GetUnitNumber() == u);
      }
      if (!taken) {
        bus = b;
        unit = u;
      }
    }
  ASSERT_GE(bus, 0) << "no free IDE place";

  machine->CreateNetAdapter(NetworkAdapterType::VMXNet3, "VM Network", "00:50:56:01:02:03", true);
  machine->CreateCDRom(3, "", bus, unit);

  std::list<std::string> sameAdapters;
  machine->EnumerateNetworkAdapters(sameAdapters);
  EXPECT_EQ(sameAdapters, adapters) << "the device cache is read once for the object's life";

  std::list<std::string> newDrives;
  machine->EnumerateCDRoms(newDrives);
  ASSERT_EQ(newDrives.size(), drives.size() + 1) << "CD-ROMs are read afresh";
  std::string addedDrive;
  // The added drive is known only by being absent from the baseline, which is why the size is
  // asserted to have grown by exactly one first.
  for (const std::string& id : newDrives)
    if (std::find(drives.begin(), drives.end(), id) == drives.end()) addedDrive = id;
  auto drive = machine->GetCDRomById(addedDrive);
  EXPECT_EQ(drive->GetBusNumber(), bus);
  EXPECT_EQ(drive->GetUnitNumber(), unit);

  // The first object goes on answering from its cache, so only a new one can list the added
  // adapter.
  auto fresh = Machine();
  std::list<std::string> newAdapters;
  fresh->EnumerateNetworkAdapters(newAdapters);
  ASSERT_EQ(newAdapters.size(), adapters.size() + 1);
  std::string addedAdapter;
  for (const std::string& id : newAdapters)
    if (std::find(adapters.begin(), adapters.end(), id) == adapters.end()) addedAdapter = id;
  auto adapter = fresh->GetNetAdapterById(addedAdapter);
  EXPECT_EQ(adapter->GetAdapterType(), NetworkAdapterType::VMXNet3);
  EXPECT_EQ(adapter->GetMacAddress(), "00:50:56:01:02:03");
  EXPECT_EQ(adapter->GetNetworkName(), L"VM Network");

  // Removal goes through the session by device id, past the machine objects, so none of them
  // learns of it.
  RemoveDevice(addedAdapter);
  RemoveDevice(addedDrive);
  // A third object is needed, because fresh has by now cached the list that still holds the added
  // adapter.
  auto after = Machine();
  std::list<std::string> finalAdapters;
  after->EnumerateNetworkAdapters(finalAdapters);
  EXPECT_EQ(finalAdapters, adapters);
  std::list<std::string> finalDrives;
  after->EnumerateCDRoms(finalDrives);
  EXPECT_EQ(finalDrives, drives);
}

}  // namespace
}  // namespace VsphereTest
