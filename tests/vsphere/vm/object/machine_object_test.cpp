// The machine object against the stand-in: what its description read asks
// for and how the getters answer from it, which changes make it read again,
// what old servers are never sent, and how refused requests and failed
// tasks surface.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/strings/text_conversion.h"
#include "support/error_code.h"
#include "vsphere/client/vix_client.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/guest_os_ids.h"
#include "vsphere/records/machines_view.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vm/machine/enable_disk_uuid.h"
#include "vsphere/vm/machine/vix_virtual_machine.h"
#include "vsphere/vm/object/vix_virtual_machine_impl.h"
#include "vsphere/conversion/machine_config/machine_config_reads.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;
using TestSupport::CodeOf;
using TestSupport::ErrorOf;

// Description reads, reads of a single property and polls of a running task all arrive as this one
// method. A reply queued for it goes to whichever of them is sent next, so tests queue a
// description just before the getter that reads it and a failed task just before the change that
// polls it. Counting calls of this name alone does not tell these uses apart.
constexpr char kRP[] = "RetrieveProperties";

// A task method answers with a task reference only; whether the change worked is learned by
// polling afterwards. The element is named after the method, so ReconfigVM_Task gives
// ReconfigVM_TaskResponse.
CannedReply MachineTaskReply(const std::string& method) {
  return {200, "<" + method + "Response xmlns=\"urn:vim25\"><returnval type=\"Task\">task-1</returnval></" + method +
                   "Response>"};
}

// The declared type counts as much as the text: a test further down sends a power state through
// this helper to have it rejected as a plain string.
std::string Text(const std::string& name, const std::string& value) { return Property(name, "xsd:string", value); }

// The description as a server of API version 6.5 or later sends it.
CannedReply DescriptionReply() {
  // Several values are chosen to show a conversion or a rule: an escaped slash in the name, a
  // guest identifier that is not known, two network cards with three addresses in all, the same
  // extra option twice with different values, and an option whose value is a number.
  return PropertiesReply(
      "VirtualMachine", "vm-7",
      Text("config.name", "web%2f01") + Text("config.uuid", "4210-bios") + Text("config.instanceUuid", "5010-inst") +
          Property("config.changeTrackingEnabled", "xsd:boolean", "true") +
          Property("config.hardware.memoryMB", "xsd:int", "2048") + Property("config.hardware.numCPU", "xsd:int", "4") +
          Property("config.hardware.numCoresPerSocket", "xsd:int", "2") +
          Text("config.guestFullName", "Microsoft Windows Server 2019 (64-bit)") +
          Text("config.guestId", "someFutureGuest") + Text("config.files.vmPathName", "[ds1] web/web.vmx") +
          Property("config.template", "xsd:boolean", "false") +
          Property("guest.toolsStatus", "VirtualMachineToolsStatus", "toolsOld") + Text("guest.hostName", "web01") +
          Property("guest.net", "ArrayOfGuestNicInfo",
                   "<GuestNicInfo><ipAddress>10.0.0.5</ipAddress><ipAddress>fe80::1</ipAddress></GuestNicInfo>"
                   "<GuestNicInfo><ipAddress>10.1.0.5</ipAddress></GuestNicInfo>") +
          Property("runtime.host", "ManagedObjectReference", "host-9") +
          Property("summary.storage.committed", "xsd:long", "1073741824") +
          Property("summary.storage.uncommitted", "xsd:long", "42") +
          Property("config.datastoreUrl", "ArrayOfVirtualMachineConfigInfoDatastoreUrlPair",
                   "<VirtualMachineConfigInfoDatastoreUrlPair><name>ds1</name><url>/vmfs/1</url>"
                   "</VirtualMachineConfigInfoDatastoreUrlPair><VirtualMachineConfigInfoDatastoreUrlPair><name>ds2"
                   "</name><url>/vmfs/2</url></VirtualMachineConfigInfoDatastoreUrlPair>") +
          Text("config.annotation", "nightly") +
          Property("value", "ArrayOfCustomFieldValue",
                   "<CustomFieldValue xsi:type=\"CustomFieldStringValue\"><key>101</key><value>gold</value>"
                   "</CustomFieldValue>") +
          Text("config.version", "vmx-14") +
          Property("config.extraConfig", "ArrayOfOptionValue",
                   "<OptionValue><key>disk.EnableUUID</key><value xsi:type=\"xsd:string\">TRUE</value></OptionValue>"
                   "<OptionValue><key>disk.EnableUUID</key><value xsi:type=\"xsd:string\">FALSE</value></OptionValue>"
                   "<OptionValue><key>svga.present</key><value xsi:type=\"xsd:int\">1</value></OptionValue>") +
          Property("config.bootOptions.efiSecureBootEnabled", "xsd:boolean", "true"));
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t OccurrencesOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Matching the whole element keeps a path from being found inside a longer one that begins or ends
// the same way.
std::string PathSet(const std::string& path) { return "<ns1:pathSet>" + path + "</ns1:pathSet>"; }

// Runs machine objects against a scripted server. A queued reply answers the next request of its
// method and is then used up; with nothing queued, the default reply listed in server_ answers.
class MachineObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>()); }

  // The default version lies above every version limit these tests exercise, so a test that names
  // none gets the full set of requests.
  std::unique_ptr<VixVirtualMachineEx> Machine(VixApiVersion version = {7, 0, 0}) {
    return CreateVixVirtualMachine("vm-7", session_.get(), nullptr, VirtualMachine{}, version);
  }

  // The description reads sent so far.
  std::size_t DescriptionReads() const {
    // Every description asks for config.name, while task polls and the single-property reads do
    // not, so that path singles the descriptions out.
    std::size_t reads = 0;
    for (const std::string& request : server_.RequestsOf(kRP))
      if (Contains(request, PathSet("config.name"))) ++reads;
    return reads;
  }

  // The default property reply is a task that has finished well, so a setter completes without the
  // test queueing anything. It holds nothing about the machine.
  SoapStandIn server_{SessionReplies({
      {kRP, TaskPoll("success")},
      {"ReconfigVM_Task", MachineTaskReply("ReconfigVM_Task")},
      {"UpgradeVM_Task", MachineTaskReply("UpgradeVM_Task")},
      {"Reload", {200, "<ReloadResponse xmlns=\"urn:vim25\"/>"}},
      {"RefreshStorageInfo", {200, "<RefreshStorageInfoResponse xmlns=\"urn:vim25\"/>"}},
      {"setCustomValue", {200, "<setCustomValueResponse xmlns=\"urn:vim25\"/>"}},
  })};
  // Declared after server_ and therefore destroyed before it, so the server is still there when
  // the session ends.
  std::unique_ptr<VixSupp> session_;
};

TEST_F(MachineObjectTest, TheDescriptionIsReadOnceAndAnswersEveryGetter) {
  auto machine = Machine();
  EXPECT_EQ(machine->GetId(), "vm-7");
  EXPECT_TRUE(CallsAfterLogIn(server_).empty()) << "the id needs no request";

  // Just one description is queued. A second read would get the default task reply and the getters
  // below would lose their values.
  server_.Queue(kRP, {DescriptionReply()});
  // The server sends the slash in a name as %2f, and the getter turns it back.
  EXPECT_EQ(machine->GetName(), L"web/01");
  EXPECT_EQ(machine->GetHostId(), "host-9");
  EXPECT_EQ(machine->GetGuestOsName(), L"Microsoft Windows Server 2019 (64-bit)");
  EXPECT_EQ(machine->GetGuestOsId(), FromNativeGuestOsId("otherGuest")) << "an unknown identifier is another guest";
  EXPECT_EQ(machine->GetMemoryMB(), 2048u);
  EXPECT_EQ(machine->GetProcessorsCount(), 4u);
  EXPECT_EQ(machine->GetProcessorCoresCount(), 2u);
  EXPECT_EQ(machine->GetVmxPath(), "[ds1] web/web.vmx");
  // The names come from the datastore pairs in the reply, in their order. The path of the vmx file
  // mentions only ds1.
  EXPECT_EQ(machine->GetDatastoreNames(), (std::vector<std::string>{"ds1", "ds2"}));
  EXPECT_EQ(machine->GetAnnotation(), L"nightly");
  const std::vector<CustomAttribute> attributes = machine->GetCustomAttrs();
  // Asserted, not merely expected, because the next lines index the first element.
  ASSERT_EQ(attributes.size(), 1u);
  EXPECT_EQ(attributes[0].Key, 101);
  EXPECT_EQ(attributes[0].Value, L"gold");
  EXPECT_FALSE(machine->IsToolsCurrent());
  EXPECT_TRUE(machine->IsToolsOld());
  EXPECT_EQ(machine->GetGuestHostName(), L"web01");
  // The addresses of all cards are joined into one list in reply order: two from the first card,
  // then one from the second.
  EXPECT_EQ(machine->GetIpAddresses(), (std::vector<std::string>{"10.0.0.5", "fe80::1", "10.1.0.5"}));
  EXPECT_FALSE(machine->IsTemplate());
  // The number comes back exactly as sent, 1073741824 or 1 GiB in bytes, so the getter changes no
  // unit.
  EXPECT_EQ(machine->GetCommittedStorage(), 1073741824u);
  EXPECT_EQ(machine->GetUncommittedStorage(), 42u);
  EXPECT_EQ(machine->GetHardwareVersion(), "vmx-14");
  EXPECT_EQ(machine->GetExtraConfigurationValue("disk.EnableUUID"), "TRUE") << "the first of two entries counts";
  EXPECT_EQ(machine->GetExtraConfigurationValue("disk.enableuuid"), "") << "keys compare exactly";
  EXPECT_EQ(machine->GetExtraConfiguration().at(L"svga.present"), L"") << "a value that is no text reads empty";
  EXPECT_TRUE(machine->GetEfiSecureBoot());
  EXPECT_EQ(machine->GetParentId(), "");
  EXPECT_EQ(machine->GetUuid(), "4210-bios");
  EXPECT_EQ(machine->GetInstanceUuid(), "5010-inst");
  // The full list of calls is compared, so a getter above that sent any request of its own would
  // fail here, whatever the method.
  EXPECT_EQ(CallsAfterLogIn(server_), std::vector<std::string>{kRP});
}

TEST_F(MachineObjectTest, TheDescriptionAsksWhatTheServersApiVersionKnows) {
  // The rows stand on both sides of each limit. The instance uuid, change tracking and storage
  // sizes are absent at 3.5 and asked at 4.1, cores per socket are absent at 4.1 and asked at 5.0,
  // and secure boot is absent at 6.0 and asked at 6.5. The last two rows also check that devices
  // and the file layout are no part of the description.
  const struct {
    VixApiVersion version;
    std::vector<std::string> asked;
    std::vector<std::string> notAsked;
  } cases[] = {
      {{3, 5, 0},
       {"config.name", "guest.net", "runtime.host"},
       {"config.instanceUuid", "config.changeTrackingEnabled", "summary.storage.committed",
        "config.hardware.numCoresPerSocket", "config.bootOptions.efiSecureBootEnabled"}},
      {{4, 1, 0},
       {"config.instanceUuid", "config.changeTrackingEnabled", "summary.storage.committed",
        "summary.storage.uncommitted"},
       {"config.hardware.numCoresPerSocket", "config.bootOptions.efiSecureBootEnabled"}},
      {{5, 0, 0}, {"config.hardware.numCoresPerSocket"}, {"config.bootOptions.efiSecureBootEnabled"}},
      {{6, 0, 0}, {"config.hardware.numCoresPerSocket"}, {"config.bootOptions.efiSecureBootEnabled"}},
      {{6, 5, 0}, {"config.bootOptions.efiSecureBootEnabled"}, {"config.hardware.device"}},
      {{7, 0, 0}, {"config.bootOptions.efiSecureBootEnabled"}, {"layoutEx.file"}},
  };
  for (const auto& c : cases) {
    const std::string label = std::to_string(c.version.major) + "." + std::to_string(c.version.minor);
    // No description is queued, as only the request is looked at. A new object for each row makes
    // sure that a read is sent at all.
    Machine(c.version)->GetName();
    // The requests of all rows pile up in the one server, so the last is the one this row caused.
    const std::string request = server_.RequestsOf(kRP).back();
    for (const std::string& path : c.asked) EXPECT_TRUE(Contains(request, PathSet(path))) << label << " " << path;
    for (const std::string& path : c.notAsked) EXPECT_FALSE(Contains(request, PathSet(path))) << label << " " << path;
  }
}

TEST_F(MachineObjectTest, ASnapshotReadNeverAsksGuestRuntimeOrStorageState) {
  // The list of paths is built without a server. At 7.0.0 a machine would be asked for its storage
  // sizes, so their absence here comes from the snapshot type and not from the version.
  const std::vector<std::string> paths = MachineConfigPaths("VirtualMachineSnapshot", {7, 0, 0}, true);
  for (const char* path : {"guest.toolsStatus", "guest.hostName", "guest.net", "runtime.host",
                           "snapshot.currentSnapshot", "summary.storage.committed", "summary.storage.uncommitted"})
    EXPECT_EQ(std::count(paths.begin(), paths.end(), path), 0) << path;
  // The count also rules out that the path is asked twice.
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "config.hardware.device"), 1);
}

TEST_F(MachineObjectTest, OnlyChangesOfWhatTheDescriptionHoldsMakeItReadAgain) {
  // Each row makes one change, names a fragment its request must contain and says whether the next
  // getter reads again. The accented name is expected as the two UTF-8 bytes c3 a9. The last two
  // rows leave the kept description in place, even though the read asks for the instance uuid and
  // change tracking as well.
  const struct {
    const char* name;
    std::function<void(VixVirtualMachine&)> change;
    const char* sent;  // a part of the ReconfigVM_Task request
    bool readsAgain;
  } cases[] = {
      {"SetName", [](VixVirtualMachine& m) { m.SetName(L"db\u00e9"); }, "<ns1:name>db\xc3\xa9</ns1:name>", true},
      {"SetGuestOsId", [](VixVirtualMachine& m) { m.SetGuestOsId(FromNativeGuestOsId("windows9_64Guest")); },
       "<ns1:guestId>windows9_64Guest</ns1:guestId>", true},
      {"SetMemoryMB", [](VixVirtualMachine& m) { m.SetMemoryMB(4096); }, "<ns1:memoryMB>4096</ns1:memoryMB>", true},
      {"SetProcessorsCount", [](VixVirtualMachine& m) { m.SetProcessorsCount(8); }, "<ns1:numCPUs>8</ns1:numCPUs>",
       true},
      {"SetProcessorCoresCount", [](VixVirtualMachine& m) { m.SetProcessorCoresCount(2); },
       "<ns1:numCoresPerSocket>2</ns1:numCoresPerSocket>", true},
      {"SetAnnotation", [](VixVirtualMachine& m) { m.SetAnnotation(L"weekly"); },
       "<ns1:annotation>weekly</ns1:annotation>", true},
      {"SetFirmwareType", [](VixVirtualMachine& m) { m.SetFirmwareType(1); }, "<ns1:firmware>efi</ns1:firmware>", true},
      {"SetEfiSecureBoot", [](VixVirtualMachine& m) { m.SetEfiSecureBoot(true); },
       "<ns1:bootOptions><ns1:efiSecureBootEnabled>true</ns1:efiSecureBootEnabled></ns1:bootOptions>", true},
      {"SetExtraConfiguration",
       [](VixVirtualMachine& m) {
         // The keys are given as b, a, while the fragment expected below has a as the first
         // option.
         m.SetExtraConfiguration({{L"b", L"2"}, {L"a", L"1"}});
       },
       "<ns1:extraConfig><ns1:key>a</ns1:key>", true},
      {"SetInstanceUuid", [](VixVirtualMachine& m) { m.SetInstanceUuid("5010-new"); },
       "<ns1:instanceUuid>5010-new</ns1:instanceUuid>", false},
      {"SetChangeBlockTracking", [](VixVirtualMachine& m) { m.SetChangeBlockTracking(true); },
       "<ns1:changeTrackingEnabled>true</ns1:changeTrackingEnabled>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each row, so no description is carried over from the row before.
    auto machine = Machine();
    // Used up by the getter on the next line. The polls of the change then get the default reply
    // of a finished task.
    server_.Queue(kRP, {DescriptionReply()});
    const std::string before = machine->GetInstanceUuid();
    // Counted after the first read, so only a read caused by the change can raise it.
    const std::size_t reads = DescriptionReads();
    // Catching the error lets a failing row print its text and its name instead of ending in an
    // uncaught exception.
    const Common::Error error = ErrorOf([&] { c.change(*machine); });
    ASSERT_FALSE(error.IsSet()) << Common::WideToNarrow(error.GetText());
    EXPECT_TRUE(Contains(server_.RequestsOf("ReconfigVM_Task").back(), c.sent)) << c.name;
    // The setter's last call is the poll and not ReconfigVM_Task, which shows that it waited for
    // the outcome.
    EXPECT_EQ(CallsAfterLogIn(server_).back(), kRP) << c.name << " waits for its task";
    // Queued after the change, or the task poll would take it, and only when a read is due: an
    // unused reply would stay in the queue and be handed to the next row.
    if (c.readsAgain) server_.Queue(kRP, {DescriptionReply()});
    machine->GetName();
    EXPECT_EQ(DescriptionReads(), reads + (c.readsAgain ? 1 : 0)) << c.name;
    // For the SetInstanceUuid row this means that 5010-inst is still returned after 5010-new was
    // sent. The rows that read again get the same uuid from the same canned reply.
    EXPECT_EQ(machine->GetInstanceUuid(), before) << c.name << ": the kept instance uuid stays";
  }
}

TEST_F(MachineObjectTest, ExtraConfigurationIsSentInKeyOrder) {
  // No getter runs first, so the setter is shown to work on an object that has read no
  // description.
  Machine()->SetExtraConfiguration({{L"b", L"2"}, {L"a", L"1"}});
  const std::string request = server_.RequestsOf("ReconfigVM_Task").back();
  EXPECT_TRUE(Contains(request, "<ns1:key>a</ns1:key><ns1:value xsi:type=\"xsd:string\">1</ns1:value>"));
  // The positions in the request show the order; the pairs were passed the other way round.
  EXPECT_LT(request.find("<ns1:key>a</ns1:key>"), request.find("<ns1:key>b</ns1:key>"));
}

TEST_F(MachineObjectTest, EnablingDiskUuidsSetsTheOneExtraOptionAndRetriesABusyMachine) {
  auto machine = Machine();
  // The first task finds the machine busy; the change is sent again.
  server_.Queue(kRP, {TaskPoll("error", -1,
                               Property("info.error", "LocalizedMethodFault",
                                        "<fault xsi:type=\"TaskInProgress\"/><localizedMessage>busy"
                                        "</localizedMessage>"))});
  // The first request is accepted, but its poll takes the queued TaskInProgress fault. The change
  // is sent once more, and that poll falls back to the default success.
  EnableDiskUuid(*machine);
  const std::vector<std::string> requests = server_.RequestsOf("ReconfigVM_Task");
  // Exactly two: one for the busy attempt and one for the retry, with no third after success. The
  // next lines also need the second to exist.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(Contains(requests[1],
                       "<ns1:extraConfig><ns1:key>disk.EnableUUID</ns1:key><ns1:value "
                       "xsi:type=\"xsd:string\">TRUE</ns1:value></ns1:extraConfig>"));
  // One option in the request means that the change carries only its own key and not the rest of
  // the machine's extra configuration.
  EXPECT_EQ(OccurrencesOf(requests[1], "<ns1:extraConfig>"), 1u);
}

TEST_F(MachineObjectTest, ReloadUpgradeAndReloadRefusalKeepTheDescription) {
  auto machine = Machine();
  server_.Queue(kRP, {DescriptionReply()});
  // Reads the description now, so the count at the end tells whether a later step dropped it.
  machine->GetName();
  machine->Reload();
  EXPECT_TRUE(Contains(server_.RequestsOf("Reload").back(), "type=\"VirtualMachine\">vm-7</ns1:_this>"));
  machine->UpgradeHardware("");
  EXPECT_FALSE(Contains(server_.RequestsOf("UpgradeVM_Task").back(), "<ns1:version>")) << "the host chooses";
  machine->UpgradeHardware("vmx-19");
  EXPECT_TRUE(Contains(server_.RequestsOf("UpgradeVM_Task").back(), "<ns1:version>vmx-19</ns1:version>"));

  // Overrides the default for one call; the earlier Reload had succeeded.
  server_.Queue("Reload", {FaultReply(FaultDetail("InvalidStateFault", "InvalidState"))});
  const Common::Error refused = ErrorOf([&] { machine->Reload(); });
  // The refusal gets the code of the reload operation, and the server's fault is kept beneath it
  // as the cause.
  EXPECT_EQ(refused.GetCode(), kReloadErrorCode);
  EXPECT_TRUE(refused.GetCause().IsSet());
  EXPECT_EQ(machine->GetName(), L"web/01");
  // One read has lasted through two reloads, one of them refused, and two upgrades, so none of
  // these drops the description.
  EXPECT_EQ(DescriptionReads(), 1u);
}

TEST_F(MachineObjectTest, OldServersAreSentNothingForWhatTheyDoNotKnow) {
  // The rows take the implementation class because RefreshStorageInfo is called through it. The
  // expectations on what a getter answers sit inside the row's own function.
  const struct {
    const char* name;
    VixApiVersion version;
    std::function<void(VixVirtualMachineImpl&)> run;
  } cases[] = {
      {"GetFirmwareType on 4.1", {4, 1, 0}, [](VixVirtualMachineImpl& m) { EXPECT_EQ(m.GetFirmwareType(), 0); }},
      {"SetFirmwareType on 4.1", {4, 1, 0}, [](VixVirtualMachineImpl& m) { m.SetFirmwareType(1); }},
      {"GetChangeBlockTracking on 3.5",
       {3, 5, 0},
       [](VixVirtualMachineImpl& m) { EXPECT_FALSE(m.GetChangeBlockTracking()); }},
      {"SetChangeBlockTracking on 3.5", {3, 5, 0}, [](VixVirtualMachineImpl& m) { m.SetChangeBlockTracking(true); }},
      {"RefreshStorageInfo on 3.5", {3, 5, 0}, [](VixVirtualMachineImpl& m) { m.RefreshStorageInfo(); }},
  };
  for (const auto& c : cases) {
    // Compared as a count because the rows share one server. It is taken before the object is
    // built, so a request sent by the construction would show as well.
    const std::size_t calls = CallsAfterLogIn(server_).size();
    auto machine = Machine(c.version);
    // Casting to a reference throws when the object is of another class, so no null check is
    // needed.
    c.run(dynamic_cast<VixVirtualMachineImpl&>(*machine));
    EXPECT_EQ(CallsAfterLogIn(server_).size(), calls) << c.name;
  }
}

TEST_F(MachineObjectTest, NewerServersAreAskedForFirmwareChangeTrackingAndStorage) {
  // The versions here lie just above the silent ones of the test before: 5.0 against 4.1 for the
  // firmware, 4.0 against 3.5 for change tracking and storage.
  auto machine = Machine({5, 0, 0});
  // The firmware is not kept: each call of GetFirmwareType sends its own read and takes the next
  // queued reply, so the same object can answer 1 and then 0.
  server_.Queue(kRP, {PropertiesReply("VirtualMachine", "vm-7", Text("config.firmware", "efi"))});
  EXPECT_EQ(machine->GetFirmwareType(), 1);
  EXPECT_TRUE(Contains(server_.RequestsOf(kRP).back(), PathSet("config.firmware")));
  server_.Queue(kRP, {PropertiesReply("VirtualMachine", "vm-7", Text("config.firmware", "csm"))});
  EXPECT_EQ(machine->GetFirmwareType(), 0) << "an unknown firmware reads as BIOS";
  server_.Queue(kRP, {PropertiesReply("VirtualMachine", "vm-7", "")});
  EXPECT_EQ(machine->GetFirmwareType(), 0);

  auto tracked = Machine({4, 0, 0});
  server_.Queue(kRP, {PropertiesReply("VirtualMachine", "vm-7",
                                      Property("config.changeTrackingEnabled", "xsd:boolean", "true"))});
  EXPECT_TRUE(tracked->GetChangeBlockTracking());
  dynamic_cast<VixVirtualMachineImpl&>(*tracked).RefreshStorageInfo();
  // This method gives no task, so nothing is polled after it and it remains the last call.
  EXPECT_EQ(CallsAfterLogIn(server_).back(), "RefreshStorageInfo");

  // A number that stands for no firmware type is not refused but sent as bios; in the table of
  // changes, 1 is sent as efi.
  Machine({5, 5, 0})->SetFirmwareType(7);
  EXPECT_TRUE(Contains(server_.RequestsOf("ReconfigVM_Task").back(), "<ns1:firmware>bios</ns1:firmware>"));
}

TEST_F(MachineObjectTest, ARefusedChangeNamesTheMachineAndAFailedTaskPassesUnchanged) {
  auto machine = Machine();
  server_.Queue(kRP, {DescriptionReply()});
  // Reading first gives the object the name that the error text is expected to carry, and makes
  // one the count of reads to compare with at the end.
  machine->GetName();
  // Here the request itself is refused, so no task starts. The error is wrapped: the setting code
  // outside, the server's fault as its cause.
  server_.Queue("ReconfigVM_Task", {FaultReply(FaultDetail("InvalidStateFault", "InvalidState"))});
  const Common::Error refused = ErrorOf([&] { machine->SetAnnotation(L"x"); });
  EXPECT_EQ(refused.GetCode(), kVMSettingErrorCode);
  EXPECT_TRUE(Contains(Common::WideToNarrow(refused.GetText()), "'web/01'"));
  EXPECT_TRUE(refused.GetCause().IsSet());

  // A server edition that may not do it fails the task: its own code.
  server_.Queue(kRP, {TaskPoll("error", -1,
                               Property("info.error", "LocalizedMethodFault",
                                        "<fault xsi:type=\"RestrictedVersion\"/><localizedMessage>edition"
                                        "</localizedMessage>"))});
  // This time the request is accepted and the poll brings the failure. The error of the task is
  // passed on without the setting code, so callers can tell a refused request from a failed task.
  const Common::Error failed = ErrorOf([&] { machine->SetMemoryMB(4096); });
  EXPECT_TRUE(IsFaultNamed(failed, "RestrictedVersion")) << "the task's own fault, not a setting error";
  EXPECT_NE(failed.GetCode(), kVMSettingErrorCode);
  machine->GetName();
  // Neither the refused nor the failed change caused a new read, so the description is dropped
  // only once a change has succeeded.
  EXPECT_EQ(DescriptionReads(), 1u) << "a failed change keeps the description";
}

TEST_F(MachineObjectTest, DirectoriesByTypeAndAnUnknownTypeSendsNothing) {
  auto machine = Machine();
  // The known types are 0 to 2, so 3 is the first one outside. It is rejected before any request,
  // and the text names the number.
  const Common::Error unknown = ErrorOf([&] { machine->GetDirectory(3); });
  EXPECT_EQ(unknown.GetCode(), kUnknownPathTypeErrorCode);
  EXPECT_TRUE(Contains(Common::WideToNarrow(unknown.GetText()), "'3'"));
  EXPECT_TRUE(CallsAfterLogIn(server_).empty());

  // The place in this array is the type number: 0 for logs, 1 for snapshots, 2 for the suspend
  // files.
  const char* paths[] = {"config.files.logDirectory", "config.files.snapshotDirectory",
                         "config.files.suspendDirectory"};
  for (int type = 0; type < 3; ++type) {
    // One reply per pass, since a directory is read from the server at each call and never taken
    // from the description.
    server_.Queue(kRP, {PropertiesReply("VirtualMachine", "vm-7", Text(paths[type], "[ds1] web/"))});
    EXPECT_EQ(machine->GetDirectory(type), "[ds1] web/") << type;
    EXPECT_TRUE(Contains(server_.RequestsOf(kRP).back(), PathSet(paths[type]))) << type;
  }
  server_.Queue(kRP, {PropertiesReply("VirtualMachine", "vm-7", "")});
  EXPECT_EQ(machine->GetDirectory(0), "");
}

TEST_F(MachineObjectTest, LiveReadsRaiseForAnAbsentOrMistypedValue) {
  auto machine = Machine();
  server_.Queue(kRP, {PropertiesReply("VirtualMachine", "vm-7",
                                      Property("runtime.powerState", "VirtualMachinePowerState", "poweredOn"))});
  EXPECT_EQ(machine->GetPowerState(), VMPowerState::Running);
  // The text is the same as in the reply before and only its declared type differs, so the value
  // is refused for its type.
  server_.Queue(kRP, {PropertiesReply("VirtualMachine", "vm-7", Text("runtime.powerState", "poweredOn"))});
  EXPECT_EQ(CodeOf([&] { machine->GetPowerState(); }), kPropertyErrorCode) << "a text is no power state";
  server_.Queue(kRP, {PropertiesReply("VirtualMachine", "vm-7", Text("guest.ipAddress", "10.0.0.5"))});
  EXPECT_EQ(machine->GetIpAddress(), "10.0.0.5");
  server_.Queue(kRP, {PropertiesReply("VirtualMachine", "vm-7", "")});
  const Common::Error absent = ErrorOf([&] { machine->GetIpAddress(); });
  EXPECT_EQ(absent.GetCode(), kPropertyErrorCode);
  EXPECT_TRUE(Contains(Common::WideToNarrow(absent.GetText()), "guest.ipAddress"));
  EXPECT_TRUE(Contains(Common::WideToNarrow(absent.GetText()), "vm-7"));
}

TEST_F(MachineObjectTest, CustomValuesGoToTheMatchingFieldsAndTagsAreRefused) {
  auto machine = Machine();
  // The attribute carries a number, but the request to set it takes the field's name. The fields
  // are therefore read first and searched by key, so 102 is sent as owner.
  const CannedReply fields =
      PropertiesReply("VirtualMachine", "vm-7",
                      Property("availableField", "ArrayOfCustomFieldDef",
                               "<CustomFieldDef><key>101</key><name>tier</name><type>string</type></CustomFieldDef>"
                               "<CustomFieldDef><key>102</key><name>owner</name><type>string</type></CustomFieldDef>"));
  server_.Queue(kRP, {fields});
  machine->SetCustomAttr({102, L"ops"});
  ASSERT_EQ(server_.RequestsOf("setCustomValue").size(), 1u);
  EXPECT_TRUE(Contains(server_.RequestsOf("setCustomValue")[0], "<ns1:key>owner</ns1:key><ns1:value>ops</ns1:value>"));
  // Queued again because the fields are read anew for each attribute that is set.
  server_.Queue(kRP, {fields});
  // A key that no field has is passed over quietly: no error is raised and no value is sent, so
  // the count stays at one.
  machine->SetCustomAttr({999, L"x"});
  EXPECT_EQ(server_.RequestsOf("setCustomValue").size(), 1u) << "no field has the key";
  server_.Queue(kRP, {PropertiesReply("VirtualMachine", "vm-7", "")});
  EXPECT_EQ(CodeOf([&] { machine->SetCustomAttr({101, L"x"}); }), kPropertyErrorCode);

  // Both tag calls fail inside the object with different codes, a property error for reading and a
  // setting error for writing, and neither reaches the server.
  const std::size_t calls = CallsAfterLogIn(server_).size();
  EXPECT_EQ(CodeOf([&] { machine->GetTags(); }), kPropertyErrorCode);
  EXPECT_EQ(CodeOf([&] { machine->SetTag("t"); }), kVMSettingErrorCode);
  EXPECT_EQ(CallsAfterLogIn(server_).size(), calls);
}

TEST_F(MachineObjectTest, ACloneSharesTheDescriptionReadBeforeIt) {
  auto machine = Machine();
  server_.Queue(kRP, {DescriptionReply()});
  machine->GetName();
  // Cloned after the read, so the copy answers from the same description without asking again.
  auto copy = machine->Clone();
  EXPECT_EQ(copy->GetName(), L"web/01");
  EXPECT_EQ(copy->GetId(), "vm-7");
  // The change drops the description for the copy alone. The copy is not asked for anything
  // afterwards, so the count of reads stays at one.
  copy->SetMemoryMB(1024);
  EXPECT_EQ(machine->GetMemoryMB(), 2048u) << "the original keeps its description";
  EXPECT_EQ(DescriptionReads(), 1u);
}

}  // namespace
}  // namespace VsphereTest
