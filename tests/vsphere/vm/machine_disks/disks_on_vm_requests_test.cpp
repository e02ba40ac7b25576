// What the disk and controller work sends, against the stand-in host: the
// device changes of each request, what is refused before anything is sent,
// and how refusals surface.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/error_code.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/records/machines_view.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vm/machine/vix_virtual_machine.h"
#include "vsphere/vm/sent_config.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;
using TestSupport::CodeOf;
using TestSupport::ErrorOf;

constexpr char kReadProperties[] = "RetrieveProperties";
constexpr char kReconfigure[] = "ReconfigVM_Task";

// An empty part is found in every text, so a table row with an empty expectation has to be handled
// before this check or it would pass for nothing.
bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Matching the whole element keeps a path from being confused with a longer one that contains it,
// or with the same words elsewhere in the request.
std::string AskedPath(const std::string& path) { return "<ns1:pathSet>" + path + "</ns1:pathSet>"; }

// The devices of the stand-in's machine: LSI Logic SCSI 0 holding a disk
// that reports bytes and an I/O allocation, an AHCI controller holding a
// bare disk, and an IDE controller.
std::string StandInDevices() {
  // The device keys tie the tree together: disk 2000 names controller 1000 and disk 16000 names
  // controller 15000, while IDE controller 200 holds nothing. Disk 2000 reports 1048576 KB and the
  // matching 1073741824 bytes; disk 16000 reports neither bytes nor an allocation. The tests lean
  // on that difference, so adding either field to disk 16000 would change what an edit of it is
  // expected to send.
  return "<VirtualDevice xsi:type=\"VirtualPCIController\"><key>100</key><busNumber>0</busNumber></VirtualDevice>"
         "<VirtualDevice xsi:type=\"VirtualIDEController\"><key>200</key><busNumber>0</busNumber></VirtualDevice>"
         "<VirtualDevice xsi:type=\"VirtualLsiLogicController\"><key>1000</key><controllerKey>100</controllerKey>"
         "<unitNumber>3</unitNumber><busNumber>0</busNumber><device>2000</device><hotAddRemove>true</hotAddRemove>"
         "<sharedBus>noSharing</sharedBus><scsiCtlrUnitNumber>7</scsiCtlrUnitNumber></VirtualDevice>"
         "<VirtualDevice xsi:type=\"VirtualDisk\"><key>2000</key><backing xsi:type=\"VirtualDiskFlatVer2BackingInfo\">"
         "<fileName>[ds1] web/web.vmdk</fileName><diskMode>persistent</diskMode></backing>"
         "<controllerKey>1000</controllerKey><unitNumber>0</unitNumber><capacityInKB>1048576</capacityInKB>"
         "<capacityInBytes>1073741824</capacityInBytes><storageIOAllocation><limit>100</limit>"
         "<shares><shares>1000</shares><level>normal</level></shares></storageIOAllocation></VirtualDevice>"
         "<VirtualDevice xsi:type=\"VirtualAHCIController\"><key>15000</key><busNumber>0</busNumber>"
         "<device>16000</device></VirtualDevice>"
         "<VirtualDevice xsi:type=\"VirtualDisk\"><key>16000</key><backing xsi:type=\"VirtualDiskFlatVer2BackingInfo\">"
         "<fileName>[ds1] web/data.vmdk</fileName><diskMode>persistent</diskMode></backing>"
         "<controllerKey>15000</controllerKey><unitNumber>0</unitNumber><capacityInKB>2048</capacityInKB>"
         "</VirtualDevice>";
}

// The object id has to be the one the fixture creates its machine with, vm-7, since the properties
// are reported for that machine.
CannedReply StandInMachineReply(const std::string& sets) { return PropertiesReply("VirtualMachine", "vm-7", sets); }

// Property reads answered by path; everything else is a task that succeeded.
CannedReply AnswerStandInRead(const std::string& request) {
  // The first matching path decides the whole reply, so a request asking for several of these
  // groups would receive the properties of one group only.
  if (Holds(request, AskedPath("config.hardware.device")))
    return StandInMachineReply(Property("config.hardware.device", "ArrayOfVirtualDevice", StandInDevices()));
  if (Holds(request, AskedPath("config.files.snapshotDirectory")))
    return StandInMachineReply(Property("config.files.snapshotDirectory", "xsd:string", "[ds1] web"));
  // The name stands for the whole description read: version and datastore list travel in the same
  // reply. The datastore ds1 given here is where a new disk goes when the caller names no
  // datastore.
  if (Holds(request, AskedPath("config.name")))
    return StandInMachineReply(Property("config.name", "xsd:string", "web01") +
                               Property("config.version", "xsd:string", "vmx-14") +
                               Property("config.datastoreUrl", "ArrayOfVirtualMachineConfigInfoDatastoreUrlPair",
                                        "<VirtualMachineConfigInfoDatastoreUrlPair><name>ds1</name><url>/vmfs/1</url>"
                                        "</VirtualMachineConfigInfoDatastoreUrlPair>"));
  // Task polls use the same operation as the other property reads, so this fallback is what lets
  // each accepted reconfiguration finish successfully.
  return TaskPoll("success");
}

class DisksOnVmRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler is installed before the session opens, so a property read made at any later
    // point already gets these answers.
    server_.Handle(kReadProperties, &AnswerStandInRead);
    session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>());
    machine_ = CreateVixVirtualMachine("vm-7", session_.get(), nullptr, VirtualMachine{}, {7, 0, 0});
  }

  std::size_t DeviceReads() const {
    std::size_t reads = 0;
    for (const std::string& request : server_.RequestsOf(kReadProperties))
      if (Holds(request, AskedPath("config.hardware.device"))) ++reads;
    return reads;
  }
  // Lists the SCSI controllers; whether that read the devices again.
  bool ListingReadsDevices() {
    // The call is not a neutral probe: a listing that reads the devices also fills the kept list,
    // so asking twice in a row gives true and then false. A test can use it both to prepare the
    // list and to check whether a change dropped it.
    const std::size_t before = DeviceReads();
    std::vector<std::shared_ptr<VixDiskController>> controllers;
    machine_->GetControllersWithType(ControllerType::SCSI, controllers);
    return DeviceReads() != before;
  }
  std::size_t Sent() const { return server_.RequestsOf(kReconfigure).size(); }
  // With nothing sent yet the result is an empty string, so an expectation on it fails with a
  // readable message instead of reaching into an empty list.
  std::string LastSent() const {
    const auto requests = server_.RequestsOf(kReconfigure);
    return requests.empty() ? std::string() : requests.back();
  }
  // Queues a single fault, which is answered ahead of the standing success reply. It covers one
  // reconfiguration, so it has to be called again before each change that should be refused.
  void RefuseNextReconfiguration() {
    server_.Queue(kReconfigure, {FaultReply(FaultDetail("InvalidDeviceSpecFault", "InvalidDeviceSpec"))});
  }

  // The reconfiguration reply merely hands out the task id; whether the task succeeded is told by
  // the property reads that follow, answered in AnswerStandInRead.
  SoapStandIn server_{SessionReplies({
      {kReconfigure,
       {200,
        "<ReconfigVM_TaskResponse xmlns=\"urn:vim25\"><returnval type=\"Task\">task-1"
        "</returnval></ReconfigVM_TaskResponse>"}},
      {"RefreshStorageInfo", {200, "<RefreshStorageInfoResponse xmlns=\"urn:vim25\"/>"}},
  })};
  std::unique_ptr<VixSupp> session_;
  std::unique_ptr<VixVirtualMachineEx> machine_;
};

// Builds one complete change element with nothing between the operation and the device. Two
// results joined together therefore also check that the changes are neighbours in one request and
// in that order.
std::string DeviceChangeXml(const std::string& operation, const std::string& device) {
  return "<ns1:deviceChange><ns1:operation>" + operation + "</ns1:operation>" + device + "</ns1:deviceChange>";
}

// The first row runs to the closing device tag with no backing in between, which is what shows
// that the backing is left out. The other rows stop earlier and check mainly the key and the
// absence of a file operation.
TEST_F(DisksOnVmRequestsTest, ARemovedDiskIsSentWithoutBackingAndItsFileDestroyedUnlessKept) {
  struct Case {
    ControllerType bus;
    // Any value but zero keeps the file: the rows with 1 and 7 both expect a removal without a
    // file operation.
    std::int32_t keepFile;
    std::string sent;
  };
  const Case cases[] = {
      {ControllerType::SCSI, 0,
       "<ns1:operation>remove</ns1:operation><ns1:fileOperation>destroy</ns1:fileOperation><ns1:device "
       "xsi:type=\"ns1:VirtualDisk\"><ns1:key>2000</ns1:key><ns1:controllerKey>1000</ns1:controllerKey><ns1:unitNumber>"
       "0</ns1:unitNumber><ns1:capacityInKB>1048576</ns1:capacityInKB></ns1:device>"},
      {ControllerType::SCSI, 1,
       "<ns1:operation>remove</ns1:operation><ns1:device xsi:type=\"ns1:VirtualDisk\"><ns1:key>2000</ns1:key>"},
      {ControllerType::SATA, 7,
       "<ns1:operation>remove</ns1:operation><ns1:device xsi:type=\"ns1:VirtualDisk\"><ns1:key>16000</ns1:key>"
       "<ns1:controllerKey>15000</ns1:controllerKey>"},
  };
  for (const Case& c : cases) {
    machine_->RemoveHardDisk(c.bus, 0, 0, c.keepFile);
    EXPECT_TRUE(Holds(LastSent(), c.sent)) << c.keepFile << LastSent();
    EXPECT_EQ(Holds(LastSent(), "fileOperation"), c.keepFile == 0);
  }

  const std::size_t sent = Sent();
  // A type outside the enumeration is refused like an empty place and is written as Unknown in the
  // text, followed by bus and unit, giving Unknown0:0.
  const Common::Error missing = ErrorOf([&] { machine_->RemoveHardDisk(static_cast<ControllerType>(7), 0, 0, 0); });
  EXPECT_EQ(missing.GetCode(), kRemoveHardDiskErrorCode);
  EXPECT_TRUE(missing.GetText().find(L"'Unknown0:0'") != std::wstring::npos) << missing.GetFullTextUtf8();
  EXPECT_EQ(CodeOf([&] { machine_->RemoveHardDisk(ControllerType::SCSI, 0, 1, 0); }), kRemoveHardDiskErrorCode);
  EXPECT_EQ(Sent(), sent);
}

// A null pointer means that the value stays as reported. Each row gives some of the three values
// and expects the rest of the disk to be sent back as it was read, so that an edit does not lose
// settings the caller never mentioned.
TEST_F(DisksOnVmRequestsTest, AModifiedDiskIsTheReportedOneWithOnlyTheGivenValuesChanged) {
  // The capacity is given in KB. For the disk that reports bytes both fields must agree, so 4096
  // is sent along with 4096 * 1024 = 4194304 bytes; the other disk gets the KB field alone.
  const std::uint64_t capacity = 4096;
  const std::int64_t limit = 50;
  // Level 7 is outside the enumeration and must still go out as a level name the host knows. The
  // row expects normal, which is also the level the disk reports.
  const StorageIOShares oddLevel{500, static_cast<SharesLevel>(7)};
  const StorageIOShares high{200, SharesLevel::High};
  struct Case {
    const char* name;
    ControllerType bus;
    const std::uint64_t* capacity;
    const std::int64_t* limit;
    const StorageIOShares* shares;
    std::string sent;
  };
  // Limit and shares merge into the allocation one by one. New shares of 500 leave the reported
  // limit of 100 in place, and a limit of 50 for a disk without an allocation creates one that
  // holds no shares element at all.
  const Case cases[] = {
      {"capacity of a disk reporting bytes", ControllerType::SCSI, &capacity, nullptr, nullptr,
       "<ns1:capacityInKB>4096</ns1:capacityInKB><ns1:capacityInBytes>4194304</ns1:capacityInBytes>"
       "<ns1:storageIOAllocation><ns1:limit>100</ns1:limit><ns1:shares><ns1:shares>1000</ns1:shares><ns1:level>"
       "normal</ns1:level></ns1:shares></ns1:storageIOAllocation></ns1:device>"},
      {"capacity of a disk on an AHCI controller without bytes", ControllerType::SATA, &capacity, nullptr, nullptr,
       "<ns1:capacityInKB>4096</ns1:capacityInKB></ns1:device>"},
      {"a limit for a disk without allocation", ControllerType::SATA, nullptr, &limit, nullptr,
       "<ns1:capacityInKB>2048</ns1:capacityInKB><ns1:storageIOAllocation><ns1:limit>50</ns1:limit>"
       "</ns1:storageIOAllocation></ns1:device>"},
      {"shares of an unknown level into the reported allocation", ControllerType::SCSI, nullptr, nullptr, &oddLevel,
       "<ns1:storageIOAllocation><ns1:limit>100</ns1:limit><ns1:shares><ns1:shares>500</ns1:shares><ns1:level>normal"
       "</ns1:level></ns1:shares></ns1:storageIOAllocation>"},
      {"shares and a limit for a disk without allocation", ControllerType::SATA, nullptr, &limit, &high,
       "<ns1:storageIOAllocation><ns1:limit>50</ns1:limit><ns1:shares><ns1:shares>200</ns1:shares><ns1:level>high"
       "</ns1:level></ns1:shares></ns1:storageIOAllocation>"},
  };
  for (const Case& c : cases) {
    machine_->ModifyHardDisk(c.bus, 0, 0, c.capacity, c.limit, c.shares);
    EXPECT_TRUE(Holds(LastSent(), "<ns1:operation>edit</ns1:operation>")) << c.name;
    EXPECT_TRUE(Holds(LastSent(), c.sent)) << c.name << "\n" << LastSent();
  }

  const std::size_t sent = Sent();
  // Three ways to miss a disk end in the same code: the IDE controller has none, there is no NVMe
  // controller, and 7 is no known type. The free unit 1 on SCSI 0 below is a fourth.
  for (const ControllerType bus : {ControllerType::IDE, ControllerType::NVME, static_cast<ControllerType>(7)})
    EXPECT_EQ(CodeOf([&] { machine_->ModifyHardDisk(bus, 0, 0, &capacity, nullptr, nullptr); }),
              kModifyHardDiskErrorCode);
  EXPECT_EQ(CodeOf([&] { machine_->ModifyHardDisk(ControllerType::SCSI, 0, 1, &capacity, nullptr, nullptr); }),
            kModifyHardDiskErrorCode);
  EXPECT_EQ(Sent(), sent);
}

// A controller's model is its device type, so the change is sent as a removal and an addition in
// one request. Reusing key 1000 keeps disk 2000 attached, as the disk refers to its controller by
// that key. Unit 3, bus 0 and the sharing settings are carried over from the reported controller.
TEST_F(DisksOnVmRequestsTest, ARetypedControllerIsRemovedAndAddedBackWithItsKeyBusAndDisks) {
  // The first listing has to read the devices. Without a filled list at this point, the check
  // after the change could not tell a dropped list from one that never existed.
  ASSERT_TRUE(ListingReadsDevices());
  machine_->ChangeSCSIControllerType("config.hardware.device[1000]", ScsiControllerType::Paravirtual);
  EXPECT_TRUE(
      Holds(LastSent(),
            DeviceChangeXml("remove", "<ns1:device><ns1:key>1000</ns1:key></ns1:device>") +
                DeviceChangeXml(
                    "add",
                    "<ns1:device xsi:type=\"ns1:ParaVirtualSCSIController\"><ns1:key>1000</ns1:key><ns1:controllerKey>"
                    "100</ns1:controllerKey><ns1:unitNumber>3</ns1:unitNumber><ns1:busNumber>0</ns1:busNumber>"
                    "<ns1:device>2000</ns1:device><ns1:hotAddRemove>true</ns1:hotAddRemove><ns1:sharedBus>noSharing"
                    "</ns1:sharedBus><ns1:scsiCtlrUnitNumber>7</ns1:scsiCtlrUnitNumber></ns1:device>")))
      << LastSent();

  EXPECT_TRUE(ListingReadsDevices()) << "the kept list holds the old model";

  const std::size_t sent = Sent();
  // Keys 200 and 15000 exist but belong to the IDE and AHCI controllers, and key 9 belongs to
  // nothing. All three are refused as a missing SCSI adapter.
  for (const char* id : {"config.hardware.device[200]", "config.hardware.device[15000]", "config.hardware.device[9]"})
    EXPECT_EQ(CodeOf([&] { machine_->ChangeSCSIControllerType(id, ScsiControllerType::BusLogic); }),
              kScsiAdapterNotFoundErrorCode)
        << id;
  EXPECT_EQ(Sent(), sent);
}

// The mode is a set of bits, and the rows show their effect. Without 8 the disk mode is
// independent, and 1 makes it nonpersistent, so 9 = 8 + 1 gives nonpersistent and 1 alone gives
// independent_nonpersistent. Bit 2 switches to a raw device mapping backing, and bit 4 attaches a
// clone instead of the file itself.
TEST_F(DisksOnVmRequestsTest, AnAttachedFileTakesTheDiskModeAndBackingOfItsMode) {
  const ScsiControllerType lsiLogic = ScsiControllerType::LSILogic;
  const std::string flat = "<ns1:backing xsi:type=\"ns1:VirtualDiskFlatVer2BackingInfo\"><ns1:fileName>";
  struct Case {
    std::uint32_t mode;
    std::string backing;
    std::int64_t capacity;
  };
  const Case cases[] = {
      {8, flat + "[ds1] old.vmdk</ns1:fileName><ns1:diskMode>persistent</ns1:diskMode></ns1:backing>", 4096},
      {0, flat + "[ds1] old.vmdk</ns1:fileName><ns1:diskMode>independent_persistent</ns1:diskMode>", 4096},
      {9, flat + "[ds1] old.vmdk</ns1:fileName><ns1:diskMode>nonpersistent</ns1:diskMode>", 4096},
      {1, flat + "[ds1] old.vmdk</ns1:fileName><ns1:diskMode>independent_nonpersistent</ns1:diskMode>", 4096},
      {2 | 8,
       "<ns1:backing xsi:type=\"ns1:VirtualDiskRawDiskMappingVer1BackingInfo\"><ns1:fileName>[ds1] old.vmdk"
       "</ns1:fileName>",
       4096},
      // A clone is an empty child of the file in the machine's snapshot folder.
      {4 | 8,
       flat + "[ds1] web/_ds1__old.vmdk</ns1:fileName><ns1:diskMode>persistent</ns1:diskMode><ns1:parent>"
              "<ns1:fileName>[ds1] old.vmdk</ns1:fileName>",
       0},
  };
  for (const Case& c : cases) {
    machine_->AttachHardDisk(ControllerType::SCSI, "[ds1] old.vmdk", 4096, 0, 1, c.mode, &lsiLogic);
    const std::string sent = LastSent();
    EXPECT_TRUE(Holds(sent, c.backing)) << c.mode << "\n" << sent;
    // The disk does not exist on the host yet, so it carries a negative placeholder key, which the
    // host replaces with a real one.
    EXPECT_TRUE(Holds(sent, "<ns1:device xsi:type=\"ns1:VirtualDisk\"><ns1:key>-100</ns1:key>")) << c.mode;
    EXPECT_TRUE(Holds(sent,
                      "<ns1:controllerKey>1000</ns1:controllerKey><ns1:unitNumber>1</ns1:unitNumber>"
                      "<ns1:capacityInKB>" +
                          std::to_string(c.capacity) + "</ns1:capacityInKB>"))
        << c.mode;
    // Bit 4 is the sole case in which a file is made. For the other modes the file exists already,
    // and a create operation would ask the host to make it anew.
    EXPECT_EQ(Holds(sent, "<ns1:fileOperation>create</ns1:fileOperation>"), (c.mode & 4) != 0) << c.mode;
    // The search is case-sensitive: controllerKey does not match, whereas the type name of an
    // added controller would.
    EXPECT_EQ(Holds(sent, "Controller"), false) << "the bus has its controller";
  }

  // On IDE a clone keeps the capacity it was given.
  machine_->AttachHardDisk(ControllerType::IDE, "[ds1] old.vmdk", 4096, 0, 1, 4 | 8, nullptr);
  EXPECT_TRUE(Holds(LastSent(), "<ns1:capacityInKB>4096</ns1:capacityInKB>")) << LastSent();
  EXPECT_TRUE(Holds(LastSent(), "<ns1:parent><ns1:fileName>[ds1] old.vmdk</ns1:fileName>"));
}

// Bus type and model are passed separately and may disagree, and these rows fix which one wins.
// They also separate three outcomes: the controller already on the bus is used, a missing one is
// added ahead of the disk in the same request, or the attach is refused with nothing sent.
TEST_F(DisksOnVmRequestsTest, TheControllerModelDecidesTheBusOfAnAttachedFile) {
  struct Case {
    const char* name;
    ControllerType bus;
    std::int32_t busNumber;
    ScsiControllerType model;
    std::string sent;  // empty: refused before sending
    // Zero stands for no error, so one comparison serves both the accepted and the refused rows.
    std::uint32_t code;
  };
  const Case cases[] = {
      {"the model, not the bus type, picks SCSI", ControllerType::SATA, 0, ScsiControllerType::LSILogic,
       "<ns1:controllerKey>1000</ns1:controllerKey>", 0},
      {"a bus without controller gets one in the same request", ControllerType::SCSI, 1,
       ScsiControllerType::Paravirtual,
       DeviceChangeXml(
           "add",
           "<ns1:device xsi:type=\"ns1:ParaVirtualSCSIController\"><ns1:key>-200</ns1:key><ns1:busNumber>1"
           "</ns1:busNumber><ns1:hotAddRemove>true</ns1:hotAddRemove><ns1:sharedBus>noSharing</ns1:sharedBus>"
           "</ns1:device>") +
           "<ns1:deviceChange><ns1:operation>add</ns1:operation><ns1:device xsi:type=\"ns1:VirtualDisk\"><ns1:key>"
           "-100</ns1:key>",
       0},
      {"an NVMe bus without controller", ControllerType::NVME, 0, ScsiControllerType::NVME,
       "<ns1:device xsi:type=\"ns1:VirtualNVMEController\"><ns1:key>-200</ns1:key>", 0},
      {"the existing AHCI controller", ControllerType::SATA, 0, ScsiControllerType::SATA,
       "<ns1:controllerKey>15000</ns1:controllerKey>", 0},
      {"a bus held by another SCSI model", ControllerType::SCSI, 0, ScsiControllerType::Paravirtual, "",
       kBusTypeErrorCode},
      {"the IDE model on a controller bus", ControllerType::SCSI, 0, ScsiControllerType::IDE, "",
       kNotImplementedErrorCode},
      {"a SCSI model never created here", ControllerType::SCSI, 2, ScsiControllerType::IbmVScsi, "",
       kNotImplementedErrorCode},
  };
  for (const Case& c : cases) {
    const std::size_t before = Sent();
    const Common::Error error =
        ErrorOf([&] { machine_->AttachHardDisk(c.bus, "[ds1] old.vmdk", 4096, c.busNumber, 1, 8, &c.model); });
    EXPECT_EQ(error.GetCode(), c.code) << c.name << " " << error.GetFullTextUtf8();
    // A refused row ends here, because LastSent would still return the request of an earlier row.
    if (c.sent.empty()) {
      EXPECT_EQ(Sent(), before) << c.name;
      continue;
    }
    EXPECT_TRUE(Holds(LastSent(), c.sent)) << c.name << "\n" << LastSent();
  }
  // Without a model there is nothing to attach to.
  ConfigAssertCounter asserts;
  EXPECT_EQ(CodeOf([&] { machine_->AttachHardDisk(ControllerType::SCSI, "[ds1] old.vmdk", 1, 0, 1, 8, nullptr); }),
            kNotImplementedErrorCode);
  EXPECT_EQ(asserts.Reports(), 1);

  // A controller added with the disk makes the kept list read again.
  ASSERT_FALSE(ListingReadsDevices());
  const ScsiControllerType lsiLogic = ScsiControllerType::LSILogic;
  machine_->AttachHardDisk(ControllerType::SCSI, "[ds1] old.vmdk", 1, 0, 2, 8, &lsiLogic);
  EXPECT_FALSE(ListingReadsDevices()) << "attached to the kept controller";
  // Bus 5 has no controller, so one is added along with the disk and the kept list no longer
  // describes the machine. The attach before it used SCSI 0 and left the list valid.
  machine_->AttachHardDisk(ControllerType::SCSI, "[ds1] old.vmdk", 1, 5, 0, 8, &lsiLogic);
  EXPECT_TRUE(ListingReadsDevices());

  const ScsiControllerType paravirtual = ScsiControllerType::Paravirtual;
  // The refusal text carries the model as a number, not as a name.
  const Common::Error differs =
      ErrorOf([&] { machine_->AttachHardDisk(ControllerType::SCSI, "[ds1] old.vmdk", 1, 0, 1, 8, &paravirtual); });
  EXPECT_EQ(differs.GetText(), L"The current bus type differs: '1'.");
}

// Creating sends just a datastore as the file name and leaves the rest of the path to the host.
// The caller still needs the path, so after the change the disk is looked up by bus and unit and
// its file name is returned. AddHardDisk is given the full path and has no such lookup.
TEST_F(DisksOnVmRequestsTest, ANewDiskIsNamedByTheHostAndFoundAtItsPlace) {
  // The place already holds the stand-in's disk, so it is found there.
  EXPECT_EQ(machine_->CreateHardDisk(ControllerType::SCSI, 4096, 0, 0, L"data", "", 3, nullptr), "[ds1] web/web.vmdk");
  const std::string sent = LastSent();
  EXPECT_TRUE(Holds(sent, "<ns1:fileOperation>create</ns1:fileOperation>")) << sent;
  EXPECT_TRUE(Holds(sent, "<ns1:fileName>[ds1]</ns1:fileName>")) << "the machine's first datastore";
  EXPECT_TRUE(Holds(sent, "<ns1:thinProvisioned>true</ns1:thinProvisioned>"));
  EXPECT_FALSE(Holds(sent, "Controller")) << "no model, no controller";
  EXPECT_EQ(server_.RequestsOf("RefreshStorageInfo").size(), 1u);

  // SATA bus 1 has no controller, and here one is added although no model was given. Its
  // placeholder key is -5001, unlike the -200 used when a file is attached.
  machine_->AddHardDisk(ControllerType::SATA, 4096, 1, 0, "[ds2] x.vmdk", 0, nullptr);
  EXPECT_TRUE(Holds(LastSent(), "<ns1:device xsi:type=\"ns1:VirtualAHCIController\"><ns1:key>-5001</ns1:key>"))
      << LastSent();
  EXPECT_TRUE(Holds(LastSent(), "<ns1:fileName>[ds2] x.vmdk</ns1:fileName>"));

  // Added, yet not where it was asked for: nothing is undone.
  const Common::Error lost =
      ErrorOf([&] { machine_->CreateHardDisk(ControllerType::NVME, 4096, 0, 3, L"data", "ds2", 0, nullptr); });
  EXPECT_EQ(lost.GetCode(), kDiskLocationErrorCode);
  EXPECT_EQ(lost.GetText(), L"Failed to find a disk in the specified location 'NVME0:3'.");
  EXPECT_TRUE(Holds(LastSent(), "<ns1:fileName>[ds2]</ns1:fileName>"));

  const std::size_t before = Sent();
  const ScsiControllerType busLogic = ScsiControllerType::BusLogic;
  // SCSI 0 holds an LSI Logic controller, so asking for BusLogic there conflicts, while the
  // Unknown type has no controller to offer at all. Both are decided before a request goes out.
  EXPECT_EQ(CodeOf([&] { machine_->AddHardDisk(ControllerType::SCSI, 4096, 0, 1, "[ds1] y.vmdk", 0, &busLogic); }),
            kBusTypeErrorCode);
  EXPECT_EQ(CodeOf([&] { machine_->AddHardDisk(ControllerType::Unknown, 4096, 0, 1, "[ds1] y.vmdk", 0, nullptr); }),
            kNotImplementedErrorCode);
  EXPECT_EQ(Sent(), before);
}

// Looking up a controller by id does not read the devices itself; some listing has to come first.
// A listing for one type fills the list for the others too, which is why asking for SATA makes
// SCSI controller 1000 available.
TEST_F(DisksOnVmRequestsTest, ControllersAreFoundInTheKeptListOnlyAndCreatedOnThePciBus) {
  EXPECT_EQ(CodeOf([&] { machine_->GetDiskControllerById("config.hardware.device[1000]"); }),
            kScsiAdapterNotFoundErrorCode)
      << "nothing was listed yet";
  std::vector<std::shared_ptr<VixDiskController>> sata;
  machine_->GetControllersWithType(ControllerType::SATA, sata);
  ASSERT_EQ(sata.size(), 1u);
  EXPECT_EQ(sata[0]->GetId(), "config.hardware.device[15000]");
  EXPECT_EQ(machine_->GetDiskControllerById("config.hardware.device[1000]")->GetType(), ScsiControllerType::LSILogic);

  // The new controller hangs on the PCI controller, whose reported key is 100. Its own placeholder
  // key for bus 2 is -1002.
  machine_->CreateSCSIController(ScsiControllerType::BusLogic, 2);
  EXPECT_TRUE(Holds(LastSent(),
                    "<ns1:operation>add</ns1:operation><ns1:device xsi:type=\""
                    "ns1:VirtualBusLogicController\"><ns1:key>-1002</ns1:key>"))
      << LastSent();
  EXPECT_TRUE(Holds(LastSent(),
                    "<ns1:controllerKey>100</ns1:controllerKey><ns1:busNumber>2</ns1:busNumber>"
                    "<ns1:sharedBus>noSharing</ns1:sharedBus></ns1:device>"));

  // The removal names the controller by its key under the general VirtualController type, so the
  // request does not depend on the SCSI model.
  machine_->RemoveSCSIControllerById("config.hardware.device[1000]");
  EXPECT_TRUE(Holds(LastSent(), DeviceChangeXml("remove",
                                                "<ns1:device xsi:type=\"ns1:VirtualController\"><ns1:key>1000"
                                                "</ns1:key><ns1:unitNumber>0</ns1:unitNumber><ns1:busNumber>0"
                                                "</ns1:busNumber></ns1:device>")))
      << LastSent();
}

// The expected text spans the whole spec element, which proves that the boot order has a single
// entry and that no other setting is changed with it. The entry refers to the disk by its device
// key, 16000 for SATA 0:0.
TEST_F(DisksOnVmRequestsTest, TheBootOrderHoldsOnlyTheDiskAtThePlace) {
  machine_->SetBootableDisk(ControllerType::SATA, 0, 0);
  EXPECT_TRUE(Holds(LastSent(),
                    "<ns1:spec><ns1:bootOptions><ns1:bootOrder xsi:type=\""
                    "ns1:VirtualMachineBootOptionsBootableDiskDevice\"><ns1:deviceKey>16000"
                    "</ns1:deviceKey></ns1:bootOrder></ns1:bootOptions></ns1:spec>"))
      << LastSent();
  const std::size_t before = Sent();
  // SCSI 0 exists but has nothing at unit 4, so there is no key to send and the call fails first.
  const Common::Error missing = ErrorOf([&] { machine_->SetBootableDisk(ControllerType::SCSI, 0, 4); });
  EXPECT_EQ(missing.GetCode(), kVMSettingErrorCode);
  EXPECT_EQ(missing.GetText(), L"Hard disk SCSI (0:4) cannot be found.");
  EXPECT_EQ(Sent(), before);
}

// Each row makes one call that would succeed and lets the host refuse it. The caller must see the
// code and text of the operation it asked for, with the host's fault kept underneath as the cause.
TEST_F(DisksOnVmRequestsTest, RefusedChangesCarryTheHostsRefusalAsCause) {
  const std::uint64_t capacity = 4096;
  std::vector<std::shared_ptr<VixDiskController>> listed;
  // Fills the kept list, without which the lookup at the end of the test would fail whatever the
  // refused removal had done.
  machine_->GetControllersWithType(ControllerType::SCSI, listed);
  struct Case {
    const char* name;
    std::function<void()> change;
    std::uint32_t code;
    // This is the beginning of the expected text, not all of it: a call may add details, as the
    // ending of the controller removal text shows.
    std::wstring text;
  };
  const Case cases[] = {
      {"create controller", [&] { machine_->CreateSCSIController(ScsiControllerType::LSILogic, 1); },
       kCreateScsiAdapterErrorCode, L"Failed to create SCSI adapter."},
      {"remove controller", [&] { machine_->RemoveSCSIControllerById("config.hardware.device[1000]"); },
       kRemoveScsiControllerErrorCode, L"Failed to remove the SCSI controller: "},
      {"retype controller",
       [&] { machine_->ChangeSCSIControllerType("config.hardware.device[1000]", ScsiControllerType::BusLogic); },
       kAddScsiControllerErrorCode, L"Failed to add SCSI controller."},
      {"add disk", [&] { machine_->AddHardDisk(ControllerType::IDE, 4096, 0, 1, "[ds1] y.vmdk", 0, nullptr); },
       kBusTypeErrorCode, L"Failed to create the hard disk."},
      {"resize disk", [&] { machine_->ModifyHardDisk(ControllerType::SCSI, 0, 0, &capacity, nullptr, nullptr); },
       kBusTypeErrorCode, L"Failed to create the hard disk."},
      {"remove disk", [&] { machine_->RemoveHardDisk(ControllerType::SCSI, 0, 0, 0); }, kRemoveHardDiskErrorCode,
       L"Failed to remove the hard disk."},
      {"boot disk", [&] { machine_->SetBootableDisk(ControllerType::SCSI, 0, 0); }, kVMSettingErrorCode,
       L"Failed to set boot options for virtual machine 'web01'."},
  };
  for (const Case& c : cases) {
    // Queued anew for each row because a fault is used up by one request.
    RefuseNextReconfiguration();
    const Common::Error error = ErrorOf(c.change);
    EXPECT_EQ(error.GetCode(), c.code) << c.name;
    EXPECT_EQ(error.GetText().rfind(c.text, 0), 0u) << c.name << ": " << error.GetFullTextUtf8();
    EXPECT_TRUE(error.GetCause().IsSet()) << c.name;
  }
  // A refused removal leaves the controller kept.
  EXPECT_NE(machine_->GetDiskControllerById("config.hardware.device[1000]"), nullptr);
}

// The description is name, version and datastores, kept after the first read. Changes to disks
// drop it, while changes to controllers or to the boot order leave it, which saves a read on the
// next access.
TEST_F(DisksOnVmRequestsTest, OnlyDiskChangesMakeTheKeptDescriptionReadAgain) {
  // Counts the requests that ask for config.name, the path that marks a description read; device
  // reads and task polls use the same operation and are passed over.
  auto descriptionReads = [this] {
    std::size_t reads = 0;
    for (const std::string& request : server_.RequestsOf(kReadProperties))
      if (Holds(request, AskedPath("config.name"))) ++reads;
    return reads;
  };
  // The changes below hold references to these two values and run later in the loop, so both must
  // outlive the table.
  const std::uint64_t capacity = 4096;
  const ScsiControllerType lsiLogic = ScsiControllerType::LSILogic;
  struct Case {
    const char* name;
    std::function<void()> change;
    bool readsAgain;
  };
  const Case cases[] = {
      {"add disk", [&] { machine_->AddHardDisk(ControllerType::SCSI, 4096, 0, 1, "[ds1] y.vmdk", 0, nullptr); }, true},
      {"attach disk",
       [&] { machine_->AttachHardDisk(ControllerType::SCSI, "[ds1] y.vmdk", 4096, 0, 1, 8, &lsiLogic); }, true},
      {"resize disk", [&] { machine_->ModifyHardDisk(ControllerType::SCSI, 0, 0, &capacity, nullptr, nullptr); },
       true},
      {"remove disk", [&] { machine_->RemoveHardDisk(ControllerType::SCSI, 0, 0, 1); }, true},
      {"create controller", [&] { machine_->CreateSCSIController(ScsiControllerType::LSILogic, 1); }, false},
      {"retype controller",
       [&] { machine_->ChangeSCSIControllerType("config.hardware.device[1000]", ScsiControllerType::BusLogic); },
       false},
      {"boot disk", [&] { machine_->SetBootableDisk(ControllerType::SCSI, 0, 0); }, false},
  };
  for (const Case& c : cases) {
    // The first call makes sure a description is kept, even if the row before dropped it. The
    // second then reads once if this change dropped it and not at all otherwise, so the rows do
    // not influence one another.
    machine_->GetName();
    const std::size_t reads = descriptionReads();
    c.change();
    machine_->GetName();
    EXPECT_EQ(descriptionReads() - reads, c.readsAgain ? 1u : 0u) << c.name;
  }
}

}  // namespace
}  // namespace VsphereTest
