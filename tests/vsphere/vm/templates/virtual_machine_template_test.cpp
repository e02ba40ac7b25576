// A machine described but not created: what the template records and
// answers, its disks and controllers, the operations it refuses, and how
// its records reach the creating request.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "soapH.h"
#include "support/error_code.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vm/creation_replies.h"
#include "vsphere/vm/sent_config.h"
#include "vsphere/vm/templates/virtual_machine_template.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

VMCreationDescription WebDescription() {
  VMCreationDescription description;
  description.Name = L"web01";
  description.Annotation = L"notes";
  description.GuestOsId = static_cast<GuestOsType>(5);
  description.MemoryMB = 4096;
  description.HardwareVersion = "vmx-13";
  description.ChangeBlockTracking = true;
  description.Placement = {"group-v3", "ha-host", "resgroup-1", "ds1", "datastore-1", ""};
  return description;
}

// Called without an argument, the provider holds a null session, so a test built this way also
// shows that the methods it uses can work before any connection exists.
std::unique_ptr<VixVirtualMachineTemplate> WebTemplate(std::shared_ptr<VixSupp> session = nullptr) {
  return MakeVirtualMachineTemplate(std::make_shared<FixedSessionProvider>(std::move(session)), {3, 0, 0}, WebDescription());
}

// The CreateVM_Task request the template sends (the stand-in refuses it).
std::string CreatingRequest(VixVirtualMachineTemplate& machine, SoapStandIn& server) {
  // The creation reads properties twice before it sends the request, so the two replies have to be
  // queued first and in this order: the pool's owner, then the environment browser.
  server.Queue("RetrieveProperties", {PoolOwnerReply(), EnvironmentBrowserReply()});
  try {
    machine.CreateVirtualMachine();
    // ADD_FAILURE and not FAIL, because a fatal gtest assertion returns without a value and does
    // not compile in a function that returns a string.
    ADD_FAILURE() << "the stand-in accepted the creation";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kCreateVMErrorCode);
  }
  // Holds the creating request only as long as nothing else is sent after the refusal.
  return server.LastRequest();
}

std::map<std::string, CannedReply> RefusingReplies() {
  return SessionReplies({{"QueryConfigOption", ConfigOptionReply()},
                         {"CreateVM_Task", FaultReply(FaultDetail("RuntimeFaultFault", "RuntimeFault"))}});
}

TEST(VirtualMachineTemplateTest, DescriptionValuesAndDefaults) {
  auto machine = WebTemplate();
  EXPECT_EQ(machine->GetName(), L"web01");
  EXPECT_EQ(machine->GetAnnotation(), L"notes");
  EXPECT_EQ(machine->GetGuestOsId(), static_cast<GuestOsType>(5));
  EXPECT_EQ(machine->GetMemoryMB(), 4096u);
  EXPECT_EQ(machine->GetHardwareVersion(), "vmx-13");
  EXPECT_TRUE(machine->GetChangeBlockTracking());
  // The description sets neither processors nor firmware nor secure boot, so this and the next
  // three values are defaults.
  EXPECT_EQ(machine->GetProcessorsCount(), 1u);
  EXPECT_EQ(machine->GetProcessorCoresCount(), 1u);
  EXPECT_EQ(machine->GetFirmwareType(), 0);
  EXPECT_FALSE(machine->GetEfiSecureBoot());
  EXPECT_EQ(machine->GetPowerState(), VMPowerState::Stopped);
  EXPECT_EQ(machine->GetIpAddress(), "");
  EXPECT_EQ(machine->GetHostId(), "ha-host");
  EXPECT_EQ(machine->GetParentId(), "group-v3");
  EXPECT_EQ(machine->GetResourcePoolId(), "resgroup-1");
  // No machine directory exists yet, so the path is just the datastore name of the placement in
  // brackets: ds1 gives "[ds1]".
  EXPECT_EQ(machine->GetVmxPath(), "[ds1]");
  EXPECT_EQ(machine->GetDatastoreNames(), std::vector<std::string>{"ds1"});
  // Custom attributes are appended, unlike the extra configuration, where a later value replaces
  // an earlier one with the same key.
  machine->SetCustomAttr({7, L"a"});
  machine->SetCustomAttr({7, L"b"});
  EXPECT_EQ(machine->GetCustomAttrs().size(), 2u) << "a key given twice is kept twice";
}

TEST(VirtualMachineTemplateTest, OperationsThatNeedTheServerMachineAreNotImplemented) {
  auto machine = WebTemplate();
  // The entries that create, add or attach a disk are refused for their controller type, not as
  // operations: other tests record disks through the same three methods. SATA shows the
  // difference, as CreateHardDisk accepts it and AttachHardDisk does not.
  const std::function<void()> operations[] = {
      [&] { machine->GetId(); },
      [&] { machine->GetGuestOsName(); },
      [&] { machine->GetDirectory(0); },
      [&] { machine->PowerOn(); },
      [&] { machine->PowerOff(); },
      [&] { machine->ShutdownGuest(); },
      [&] { machine->CreateSnapshot(L"", L"", false); },
      [&] { machine->GetAllSnapshotIDs(); },
      [&] { machine->GetSnapshotPathFromCurrent(); },
      [&] { machine->RevertToSnapshot("snapshot-1"); },
      [&] { machine->SetInstanceUuid("u"); },
      [&] { machine->IsTemplate(); },
      [&] { machine->RemoveHardDisk(ControllerType::SCSI, 0, 0, 0); },
      [&] { machine->ModifyHardDisk(ControllerType::SCSI, 0, 0, nullptr, nullptr, nullptr); },
      [&] {
        std::list<std::string> ids;
        machine->EnumerateCDRoms(ids);
      },
      [&] { machine->GetNetAdapterById("x"); },
      [&] { machine->EnumerateSCSIControllers(); },
      [&] { machine->Reload(); },
      [&] { machine->CreateHardDisk(ControllerType::Unknown, 1, 0, 0, L"", "", 0, nullptr); },
      [&] { machine->AddHardDisk(static_cast<ControllerType>(9), 1, 0, 0, "[ds1] a.vmdk", 0, nullptr); },
      [&] { machine->AttachHardDisk(ControllerType::SATA, "[ds1] a.vmdk", 1, 0, 0, 0, nullptr); },
      [&] {
        // Only the type is refused here; the same method answers for SCSI and SATA.
        std::vector<std::shared_ptr<VixDiskController>> controllers;
        machine->GetControllersWithType(ControllerType::IDE, controllers);
      },
  };
  // The lambdas carry no name, so a failure prints the index of the entry in the table.
  for (std::size_t i = 0; i < std::size(operations); ++i) EXPECT_EQ(TestSupport::CodeOf(operations[i]), kNotImplementedErrorCode) << i;
  // A refusal has to come before anything is recorded, otherwise a half-made disk would come out
  // of the first Next.
  auto disks = machine->GetHardDisks();
  std::unique_ptr<VixDisk> disk;
  EXPECT_FALSE(disks->Next(disk)) << "nothing was recorded by the refused operations";
}

// Asking again for the same model on a bus is accepted and adds nothing, while asking for another
// model on that bus is an error.
TEST(VirtualMachineTemplateTest, ScsiControllersOnePerBus) {
  auto machine = WebTemplate();
  machine->CreateSCSIController(ScsiControllerType::Paravirtual, 0);
  machine->CreateSCSIController(ScsiControllerType::Paravirtual, 0);
  const ScsiControllerType lsi = ScsiControllerType::LSILogic;
  // The disk names LSILogic for bus 0, which already has a Paravirtual controller. The call
  // succeeds and the existing controller stays, so a disk's model never replaces the one on its
  // bus.
  machine->CreateHardDisk(ControllerType::SCSI, 1, 0, 0, L"", "", 0, &lsi);
  try {
    machine->CreateSCSIController(ScsiControllerType::LSILogic, 0);
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kBusTypeErrorCode);
    EXPECT_NE(error.GetText().find(L"'4'"), std::wstring::npos);
  }
  std::vector<std::shared_ptr<VixDiskController>> controllers;
  machine->GetControllersWithType(ControllerType::SCSI, controllers);
  // Three accepted calls named bus 0, two for a controller and one for a disk, and still one
  // controller is listed.
  ASSERT_EQ(controllers.size(), 1u);
  EXPECT_EQ(controllers[0]->GetType(), ScsiControllerType::Paravirtual);
  machine->GetControllersWithType(ControllerType::SATA, controllers);
  EXPECT_TRUE(controllers.empty()) << "the list is replaced";
}

// The disks are recorded in another order than they are listed in, and the capacities 10 to 50
// number them by recording. The IDE disk is recorded first with 10 and comes out last.
TEST(VirtualMachineTemplateTest, DisksAreEnumeratedScsiSataNvmeThenIde) {
  auto machine = WebTemplate();
  const ScsiControllerType pvscsi = ScsiControllerType::Paravirtual;
  // The numbers after the type are capacity, bus and unit, so this one becomes IDE0:1. The file
  // name given to CreateHardDisk is not kept: the disk reports only its datastore, which is the
  // placement's ds1 when the argument is empty, and "[ds2]" for the SATA disk below.
  machine->CreateHardDisk(ControllerType::IDE, 10, 0, 1, L"ignored", "", 0, nullptr);
  machine->CreateHardDisk(ControllerType::SATA, 20, 1, 0, L"", "ds2", 3, nullptr);
  machine->AddHardDisk(ControllerType::NVME, 30, 0, 2, "[ds3] vm/disk.vmdk", 0, nullptr);
  machine->CreateHardDisk(ControllerType::SCSI, 40, 2, 5, L"", "", 0, &pvscsi);
  // Recorded without a model on a bus without a controller: listed without one.
  machine->AddHardDisk(ControllerType::SCSI, 50, 3, 0, "[ds1] b.vmdk", 0, nullptr);
  // Has to exist before GetHardDisks, since the report is raised while the list is made and not by
  // Next. One report matches the one SCSI disk on bus 3; the IDE disk has no controller either but
  // raises none.
  ConfigAssertCounter asserts;
  auto disks = machine->GetHardDisks();
  EXPECT_EQ(asserts.Reports(), 1);
  struct Seen {
    std::string id, file;
    std::int64_t capacity;
    std::string controllerId;
  };
  std::vector<Seen> seen;
  std::unique_ptr<VixDisk> disk;
  while (disks->Next(disk)) {
    // Null for the IDE disk and for the disk on SCSI bus 3, which are then noted with an empty
    // controller id.
    VixDiskController* controller = disk->GetController();
    seen.push_back({disk->GetId(), disk->GetFileName(), disk->GetCapacityKB(), controller ? controller->GetId() : ""});
  }
  // Fatal, because the loop below indexes the five expected rows by the number of disks seen.
  ASSERT_EQ(seen.size(), 5u);
  const Seen expected[] = {{"SCSI2:5", "[ds1]", 40, "4"},
                           {"SCSI3:0", "[ds1] b.vmdk", 50, ""},
                           {"SATA1:0", "[ds2]", 20, "6"},
                           {"NVME0:2", "[ds3] vm/disk.vmdk", 30, "7"},
                           {"IDE0:1", "[ds1]", 10, ""}};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].id, expected[i].id);
    EXPECT_EQ(seen[i].file, expected[i].file);
    EXPECT_EQ(seen[i].capacity, expected[i].capacity);
    EXPECT_EQ(seen[i].controllerId, expected[i].controllerId);
  }
  // The caller's last disk stays at the end; a reset and a clone start again.
  EXPECT_EQ(disk->GetId(), "IDE0:1");
  disks->Reset();
  ASSERT_TRUE(disks->Next(disk));
  EXPECT_EQ(disk->GetId(), "SCSI2:5");
  EXPECT_EQ(disk->GetController()->GetBusNumber(), 2);
  ASSERT_TRUE(disks->Next(disk));
  // The original has already given two disks, so a clone that kept its position would go on with
  // SATA1:0. The cast to a reference throws std::bad_cast if the iterator cannot be cloned.
  auto clone = dynamic_cast<Cloner<Iterator<VixDisk>>&>(*disks).Clone();
  ASSERT_TRUE(clone->Next(disk));
  EXPECT_EQ(disk->GetId(), "SCSI2:5");
  EXPECT_TRUE(disk->IsNonPersistent());
  EXPECT_EQ(disk->GetDiskMode(), VirtualDiskMode::Persistent);
  EXPECT_EQ(TestSupport::CodeOf([&] { disk->GetChangeId(); }), kNotImplementedErrorCode);
  EXPECT_EQ(TestSupport::CodeOf([&] { disk->QueryChangedAreas(""); }), kNotImplementedErrorCode);
  // The holder starts out null and must still be null after the refused call, so a caller never
  // gets a lease along with the error.
  std::unique_ptr<VixLeaseHolder> holder;
  EXPECT_EQ(TestSupport::CodeOf([&] { disk->QueryUsedAreas(holder); }), kNotImplementedErrorCode);
  EXPECT_EQ(holder, nullptr);
}

// The second call names only b: its value is replaced and a is kept, so a caller can pass just the
// entries that change.
TEST(VirtualMachineTemplateTest, ExtraConfigurationIsMergedByKey) {
  auto machine = WebTemplate();
  machine->SetExtraConfiguration({{L"a", L"1"}, {L"b", L"2"}});
  machine->SetExtraConfiguration({{L"b", L"\u00e9"}});
  EXPECT_EQ(machine->GetExtraConfiguration(), (ExtraConfiguration{{L"a", L"1"}, {L"b", L"\u00e9"}}));
  EXPECT_EQ(machine->GetExtraConfigurationValue("b"), "\xc3\xa9");
  EXPECT_EQ(machine->GetExtraConfigurationValue("missing"), "");
}

// Indexes, the CD-ROM's next unit and the attached clone's file, as sent.
TEST(VirtualMachineTemplateTest, RecordsReachTheCreatingRequest) {
  SoapStandIn server(RefusingReplies());
  std::shared_ptr<VixSupp> session = OpenSession(server, std::make_shared<RecordingWaitClock>());
  auto machine = WebTemplate(session);
  machine->CreateNetAdapter(NetworkAdapterType::E1000, "VM Network", "", true);
  machine->CreateDvsNetAdapter(NetworkAdapterType::VMXNet3, "50 2a", "dvportgroup-9", "", true);
  // The one adapter with a MAC address, which is what makes its address type manual in the
  // request.
  machine->CreateNetAdapter(NetworkAdapterType::E1000, "Other", "00:50:56:00:00:01", false);
  machine->CreateCDRom(1, "[ds1] a.iso", 0, 0);
  machine->CreateCDRom(1, "[ds1] b.iso", 0, 1);
  // Unit -1 lets the template choose. Units 0 and 1 of this controller are taken, so the drive
  // goes out under key -3002.
  machine->CreateCDRom(3, "", 0, -1);
  machine->CreateSerialPort(4, "pipe", true);
  machine->CreateUsbController(2);
  const ScsiControllerType lsi = ScsiControllerType::LSILogic;
  machine->AttachHardDisk(ControllerType::SCSI, "[ds2] old/disk 1.vmdk", 100, 0, 1,
                          VixVirtualMachine::ATTACH_CLONE | VixVirtualMachine::ATTACH_DEPENDENT, &lsi);
  const std::string sent = CreatingRequest(*machine, server);
  for (const char* key : {"-4000", "-4001", "-4002", "-3000", "-3001", "-3002", "-9000", "-14000", "-1000", "-2001"})
    EXPECT_NE(sent.find(std::string("<ns1:key>") + key + "</ns1:key>"), std::string::npos) << key;
  // Key and backing are searched as one string, which ties -3002 to the remote passthrough drive
  // and not to one of the two ISO drives.
  EXPECT_NE(sent.find("<ns1:key>-3002</ns1:key><ns1:backing xsi:type=\"ns1:VirtualCdromRemotePassthroughBackingInfo\">"),
            std::string::npos);
  // The clone's file goes to the new machine's directory on ds1 and is named after the whole
  // source path, with brackets, spaces and slashes turned into underscores: "[ds2] old/disk
  // 1.vmdk" becomes "_ds2__old_disk_1.vmdk". The source path itself is sent too, as the next check
  // shows.
  EXPECT_NE(sent.find("<ns1:fileName>[ds1] web01/_ds2__old_disk_1.vmdk</ns1:fileName>"), std::string::npos);
  EXPECT_NE(sent.find("<ns1:fileName>[ds2] old/disk 1.vmdk</ns1:fileName>"), std::string::npos);
  EXPECT_NE(sent.find("<ns1:addressType>manual</ns1:addressType><ns1:macAddress>00:50:56:00:00:01<"), std::string::npos);
}

TEST(VirtualMachineTemplateTest, AnImportSpecGivesTheParameters) {
  ns1__VirtualMachineConfigSpec imported;
  // The spec's optional fields are plain pointers to these locals, so the locals must stay alive
  // for as long as the spec is read.
  std::string name = "imp\xc3\xa9", guest = "windows9_64Guest", version = "vmx-14", path = "[ds9] imp/imp.vmx";
  LONG64 memory = 8192;
  int cpus = 2;
  ns1__VirtualMachineFileInfo files;
  files.vmPathName = &path;
  imported.name = &name;
  imported.guestId = &guest;
  imported.version = &version;
  imported.memoryMB = &memory;
  imported.numCPUs = &cpus;
  imported.files = &files;
  // Two entries share the key k and the third has a value that is not a string. The first k wins,
  // the reverse of SetExtraConfiguration, and the number is kept with an empty text.
  ns1__OptionValue first, repeated, number;
  xsd__string one, two;
  xsd__int three;
  one.__item = "1";
  two.__item = "2";
  first.key = repeated.key = "k";
  first.value = &one;
  repeated.value = &two;
  number.key = "n";
  number.value = &three;
  imported.extraConfig = {&first, &repeated, &number};
  auto machine = MakeImportedVirtualMachineTemplate(std::make_shared<FixedSessionProvider>(nullptr), {7, 0, 0},
                                                    CreateVixVMConfigSpec(&imported, {}),
                                                    {"group-v3", "ha-host", "resgroup-1", "ds1", "", ""});
  EXPECT_EQ(machine->GetName(), L"imp\u00e9");
  EXPECT_NE(machine->GetGuestOsId(), static_cast<GuestOsType>(0));
  EXPECT_EQ(machine->GetMemoryMB(), 8192u);
  EXPECT_EQ(machine->GetProcessorsCount(), 2u);
  // The spec gives a processor count but no cores, so this is the default.
  EXPECT_EQ(machine->GetProcessorCoresCount(), 1u);
  EXPECT_EQ(machine->GetHardwareVersion(), "vmx-14");
  // The path is taken from the spec's files (ds9), while the datastore names below follow the
  // placement (ds1).
  EXPECT_EQ(machine->GetVmxPath(), "[ds9] imp/imp.vmx");
  EXPECT_EQ(machine->GetDatastoreNames(), std::vector<std::string>{"ds1"});
  EXPECT_EQ(machine->GetExtraConfiguration(), (ExtraConfiguration{{L"k", L"1"}, {L"n", L""}}));
}

}  // namespace
}  // namespace VsphereTest
