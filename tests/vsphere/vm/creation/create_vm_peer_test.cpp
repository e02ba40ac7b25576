// A machine described through a template and created on the simulator's ESX
// model with CreateVM_Task: the devices the server then lists are the ones
// described, on the controllers planned in the same configuration.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "soapH.h"
#include "support/peer_fixture.h"
#include "vsphere/client/vix_client.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vcsim_client_test.h"
#include "vsphere/vm/templates/virtual_machine_template.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// Replaces the session's wait clock with the recording one before the session is used, so waiting
// for the creation task goes through the test's clock.
class CreateVmPeerTest : public VcsimClientTest {
 protected:
  std::shared_ptr<VixSupp> Open() {
    auto session = OpenSession();
    session->SetWaitClock(std::make_shared<RecordingWaitClock>());
    return session;
  }
};

// Matches T and classes derived from it, keeps the server's order and skips null entries, as
// casting a null pointer gives null. The pointers refer into the given list, so it must outlive
// the result.
template <class T>
std::vector<const T*> DevicesOf(const ns1__ArrayOfVirtualDevice& devices) {
  std::vector<const T*> found;
  for (const ns1__VirtualDevice* device : devices.VirtualDevice)
    if (const auto* typed = dynamic_cast<const T*>(device)) found.push_back(typed);
  return found;
}

// Devices refer to their controller by key, not by position; this resolves such a key and gives
// null when no device has it.
const ns1__VirtualDevice* ByKey(const ns1__ArrayOfVirtualDevice& devices, int key) {
  for (const ns1__VirtualDevice* device : devices.VirtualDevice)
    if (device != nullptr && device->key == key) return device;
  return nullptr;
}

// The template is only described at first; CreateVirtualMachine sends it. The test then reads the
// device list back from the server and follows the controller keys, so it checks what was really
// created rather than what was requested.
TEST_F(CreateVmPeerTest, ATemplateWithDisksOnANewBusANicAndACdIsCreatedAsDescribed) {
  ORVA_REQUIRE_PEER(Start(false));
  auto host = Connect()->GetEsxHost();
  const DefaultHostAttributes placement = host->GetDefaultHostAttributes();
  auto session = Open();
  VMCreationDescription description;
  description.Name = L"web01";
  description.GuestOsId = static_cast<GuestOsType>(0);
  description.MemoryMB = 512;
  description.Placement = {placement.vmFolderId, host->GetHostId(), placement.resourcePoolId, "LocalDS_0", "", ""};
  auto machine =
      MakeVirtualMachineTemplate(std::make_shared<FixedSessionProvider>(session), host->GetApiVersion(), description);
  const ScsiControllerType lsi = ScsiControllerType::LSILogic;
  // Both SCSI disks name bus 1, at units 0 and 1, and their sizes are in KB. The SATA disk sits on
  // bus 0 at unit 0 and passes no SCSI controller type.
  machine->CreateHardDisk(ControllerType::SCSI, 1024, 1, 0, L"", "", 3, &lsi);
  machine->CreateHardDisk(ControllerType::SCSI, 2048, 1, 1, L"", "", 0, &lsi);
  machine->CreateHardDisk(ControllerType::SATA, 4096, 0, 0, L"", "", 3, nullptr);
  machine->CreateNetAdapter(NetworkAdapterType::VMXNet3, "VM Network", "", true);
  machine->CreateCDRom(3, "", 1, 0);

  const std::string id = machine->CreateVirtualMachine();
  ASSERT_FALSE(id.empty());
  const std::vector<std::string> calls = peer_.Calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "QueryConfigOption"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "CreateVM_Task"), calls.end());

  ns1__ManagedObjectReference vm;
  vm.type = "VirtualMachine";
  vm.__item = id;
  const auto* devices = dynamic_cast<ns1__ArrayOfVirtualDevice*>(session->GetDynamicProperty(vm, "config.hardware.device"));
  ASSERT_NE(devices, nullptr);

  // The SCSI controller planned for bus 1 exists and carries both disks.
  const auto scsi = DevicesOf<ns1__VirtualLsiLogicController>(*devices);
  // Looked up by bus number, so other SCSI controllers in the list would not matter.
  const auto bus1 = std::find_if(scsi.begin(), scsi.end(), [](const auto* c) { return c->busNumber == 1; });
  ASSERT_NE(bus1, scsi.end());
  const auto ahci = DevicesOf<ns1__VirtualAHCIController>(*devices);
  ASSERT_EQ(ahci.size(), 1u);
  EXPECT_EQ(ahci.front()->busNumber, 0);

  std::vector<std::pair<LONG64, int>> disksOnScsi;  // capacity, unit
  int disksOnSata = 0;
  for (const ns1__VirtualDisk* disk : DevicesOf<ns1__VirtualDisk>(*devices)) {
    // Both fields are optional pointers and are dereferenced below, so they are checked first.
    ASSERT_TRUE(disk->controllerKey && disk->unitNumber);
    if (*disk->controllerKey == (*bus1)->key) disksOnScsi.emplace_back(disk->capacityInKB, *disk->unitNumber);
    if (*disk->controllerKey == ahci.front()->key) {
      ++disksOnSata;
      EXPECT_EQ(disk->capacityInKB, 4096);
    }
    const auto* backing = dynamic_cast<const ns1__VirtualDiskFlatVer2BackingInfo*>(disk->backing);
    ASSERT_NE(backing, nullptr);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It pins the datastore and the machine's folder but leaves the disk's file name open.
    EXPECT_EQ(backing->fileName.rfind("[LocalDS_0] web01/", 0), 0u) << backing->fileName;
  }
  // Sorted by capacity, so the order in which the server lists the disks has no effect: 1024 KB
  // must be at unit 0 and 2048 KB at unit 1.
  std::sort(disksOnScsi.begin(), disksOnScsi.end());
  EXPECT_EQ(disksOnScsi, (std::vector<std::pair<LONG64, int>>{{1024, 0}, {2048, 1}}));
  EXPECT_EQ(disksOnSata, 1);

  const auto nics = DevicesOf<ns1__VirtualVmxnet3>(*devices);
  ASSERT_EQ(nics.size(), 1u);
  const auto* network = dynamic_cast<const ns1__VirtualEthernetCardNetworkBackingInfo*>(nics.front()->backing);
  ASSERT_NE(network, nullptr);
  EXPECT_EQ(network->deviceName, "VM Network");

  const auto cds = DevicesOf<ns1__VirtualCdrom>(*devices);
  ASSERT_EQ(cds.size(), 1u);
  // A drive without a controller key ends up as null here and fails the assertion instead of being
  // dereferenced.
  const auto* ide = cds.front()->controllerKey ? ByKey(*devices, *cds.front()->controllerKey) : nullptr;
  ASSERT_NE(ide, nullptr);
  // Compares the exact generated type, which also makes the cast to a controller on the next line
  // valid. The bus number 1 is the one passed to CreateCDRom.
  EXPECT_EQ(ide->soap_type(), SOAP_TYPE_ns1__VirtualIDEController);
  EXPECT_EQ(static_cast<const ns1__VirtualController*>(ide)->busNumber, 1);
}

}  // namespace
}  // namespace VsphereTest
