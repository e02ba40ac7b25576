// The machine's BIOS UUID from the emulated firmware table or, without one,
// from WMI, both brought to the firmware's byte order; and the simulator's
// machine that carries it found as this program's own.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/system/smbios.h"
#include "soapH.h"
#include "support/machine_fixture.h"
#include "vsphere/client/system_uuid.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/value_as.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vcsim_client_test.h"
#include "vsphere/vm/creation_replies.h"

namespace VsphereTest {
namespace {

using UuidBytes = std::vector<std::uint8_t>;

// The 16 bytes a GUID text names, in its order.
UuidBytes BytesOfUuidText(const std::string& text) {
  // No group is reversed: "00112233-4455-..." gives 00 11 22 33 44 55 and so on. This is the order
  // in which the firmware table stores the bytes.
  UuidBytes bytes;
  std::string hex;
  for (char c : text)
    if (c != '-') hex += c;
  // Two digits make one byte. The condition i + 1 < size leaves out a single digit at the end, and
  // stoi throws when a pair does not start with a hex digit.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// A structure table with one System Information structure holding the UUID.
void WriteFirmwareUuid(const TestMachine& machine, const UuidBytes& uuid) {
  // The UUID has to be 16 bytes long: with the 8 bytes before it and the 3 after it, that makes
  // the 27 which the structure gives as its length.
  std::vector<std::uint8_t> table{1, 27, 0x01, 0x00, 1, 0, 0, 0};
  table.insert(table.end(), uuid.begin(), uuid.end());
  table.insert(table.end(), {6, 0, 0});
  table.insert(table.end(), {'V', 'M', 0, 0});
  table.insert(table.end(), {127, 4, 0xFF, 0xFF, 0, 0});
  std::filesystem::create_directories(machine.Root() + "/firmware");
  // The stream is a temporary, so the file is written out and closed by the end of the statement,
  // before any code reads it. A second call replaces the earlier table.
  std::ofstream(machine.Root() + "/firmware/smbios.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
}

// Plays a system without the firmware-table function while alive.
class NoFirmwareTable {
 public:
  // Setting the function returns the one it replaces, which is kept so that the destructor can put
  // it back.
  NoFirmwareTable() : previous_(SMBIOS::SetFirmwareTableFunctionForTesting(nullptr)) {}
  ~NoFirmwareTable() { SMBIOS::SetFirmwareTableFunctionForTesting(previous_); }
  // A copy would restore the function a second time, possibly while another object still needs it
  // switched off.
  NoFirmwareTable(const NoFirmwareTable&) = delete;
  NoFirmwareTable& operator=(const NoFirmwareTable&) = delete;

 private:
  SMBIOS::FirmwareTableFunction previous_;
};

// The emulated machine's WMI product: its UUID as WMI writes it, and the
// same value in the firmware's byte order.
const char kWmiProductUuid[] = "4C4C4544-0042-3510-8052-B4C04F4E5931";
// The first three groups are reversed byte by byte: 4C4C4544 becomes 44454C4C, 0042 becomes 4200
// and 3510 becomes 1035. The last two groups stay.
const char kWmiProductUuidInFirmwareOrder[] = "44454C4C-4200-1035-8052-B4C04F4E5931";

TEST(SystemUuidTest, FirmwareTableBytesAreShownAsStored) {
  TestMachine machine;
  // All sixteen bytes differ, so a swap anywhere would change the text.
  WriteFirmwareUuid(machine, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD,
                              0xEE, 0xFF});
  EXPECT_EQ(VirtualWareRaw::GetSystemUuid().ToString(), "00112233-4455-6677-8899-AABBCCDDEEFF");
}

TEST(SystemUuidTest, WithoutAFirmwareTableWmiIsReadAndSwappedToTheFirmwareOrder) {
  TestMachine machine;
  // Declared after the machine, so the real function is back before the emulated machine goes
  // away.
  NoFirmwareTable noTable;
  Common::Guid firmware;
  // The UUID comes back through the argument and the outcome through the returned error, so a
  // missing table is reported and not thrown.
  EXPECT_EQ(VirtualWareRaw::GetBiosUuidFromFirmwareTable(firmware).GetCode(), VirtualWareRaw::kFirmwareUuidErrorCode);
  Common::Guid wmi;
  EXPECT_FALSE(VirtualWareRaw::GetBiosUuidFromWmi(wmi).IsSet());
  EXPECT_EQ(wmi.ToString(), kWmiProductUuidInFirmwareOrder);
  // The combined call gives the same text as the WMI reader alone, already in the firmware's
  // order.
  EXPECT_EQ(VirtualWareRaw::GetSystemUuid().ToString(), kWmiProductUuidInFirmwareOrder);
}

TEST(SystemUuidTest, FirmwareTableWithoutSystemInformationFallsBackToWmi) {
  TestMachine machine;
  std::filesystem::create_directories(machine.Root() + "/firmware");
  // The length is given because the data contains zero bytes, at which a plain C string would end.
  std::ofstream(machine.Root() + "/firmware/smbios.bin", std::ios::binary).write("\x7f\x04\xff\xff\0\0", 6);
  Common::Guid firmware;
  const Common::Error error = VirtualWareRaw::GetBiosUuidFromFirmwareTable(firmware);
  EXPECT_EQ(error.GetCode(), VirtualWareRaw::kFirmwareUuidErrorCode);
  // The outer code is the same as for a missing table; only the cause tells that a table was there
  // but had no System Information.
  EXPECT_EQ(error.GetCause().GetCode(), SMBIOS::kNoSystemInformation);
  // An unusable table is treated like a missing one, so the answer comes from WMI.
  EXPECT_EQ(VirtualWareRaw::GetSystemUuid().ToString(), kWmiProductUuidInFirmwareOrder);
}

// The second row makes the rule easy to follow: 00112233 becomes 33221100, 4455 becomes 5544, 6677
// becomes 7766, and 8899 and the rest do not move.
TEST(SystemUuidTest, SwappingReversesTheFirstThreeGroupsOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {kWmiProductUuid, kWmiProductUuidInFirmwareOrder},
      {"00112233-4455-6677-8899-AABBCCDDEEFF", "33221100-5544-7766-8899-AABBCCDDEEFF"},
      {"00000000-0000-0000-0000-000000000000", "00000000-0000-0000-0000-000000000000"},
  };
  for (const auto& [from, to] : cases) {
    Common::Guid uuid;
    ASSERT_TRUE(uuid.Parse(from.c_str()));
    EXPECT_EQ(VirtualWareRaw::SwapGuidByteOrder(uuid).ToString(), to);
    // Swapping twice gives the first value back, so one function serves both directions.
    EXPECT_EQ(VirtualWareRaw::SwapGuidByteOrder(VirtualWareRaw::SwapGuidByteOrder(uuid)), uuid);
  }
}

// The id of the machine the client finds as its own; none when it finds none.
std::optional<std::string> SelfMachineId(VirtualWareRaw::VixClient& client) {
  // Turns a null object into an empty optional, so that a test can compare "found this id" and
  // "found none" in the same way.
  const auto self = client.FindSelfVirtualMachine();
  if (self == nullptr) return std::nullopt;
  return self->GetId();
}

// A vCenter whose hosts host-1 and host-2 each run a machine with the same
// BIOS UUID, the other host's listed first, in both the host view the
// client searches and the whole-inventory machine view.
class SameUuidOnTwoHosts {
 public:
  // Written in lower case; as bytes it is the same value that the test stores in the firmware
  // table.
  static constexpr char kUuid[] = "00112233-4455-6677-8899-aabbccddeeff";

  SameUuidOnTwoHosts() {
    // The function is registered before the session opens, so it is in place for whatever the
    // session and its clients read.
    server_.Handle("RetrieveProperties", [](const std::string& request) { return Read(request); });
    session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>());
  }

  // The client of host-2, as a vCenter client hands it out.
  std::unique_ptr<VirtualWareRaw::VixClientImpl> HostClient() {
    // Each client is new and has no machines of its own yet, while the session is shared, so its
    // first search has to ask the server.
    return std::make_unique<VirtualWareRaw::VixClientImpl>(std::make_shared<FixedSessionProvider>(session_), "host-2");
  }
  std::vector<std::string> Calls() const { return CallsAfterLogIn(server_); }

 private:
  // The machine as a property read returns it. Entered below gives the same machine as a change in
  // the inventory view, so both ways of looking show the same three facts.
  static std::string Machine(const std::string& id, const std::string& host) {
    return "<returnval><obj type=\"VirtualMachine\">" + id + "</obj>" + Property("name", "xsd:string", id) +
           Property("runtime.host", "ManagedObjectReference", host) + Property("config.uuid", "xsd:string", kUuid) +
           "</returnval>";
  }
  static std::string Change(const std::string& name, const std::string& type, const std::string& value) {
    return "<changeSet><name>" + name + "</name><op>assign</op><val xsi:type=\"" + type + "\">" + value +
           "</val></changeSet>";
  }
  // The kind "enter" makes the machine new to the view; its properties come as assignments.
  static std::string Entered(const std::string& id, const std::string& host) {
    return "<objectSet><kind>enter</kind><obj type=\"VirtualMachine\">" + id + "</obj>" +
           Change("name", "xsd:string", id) + Change("runtime.host", "ManagedObjectReference", host) +
           Change("config.uuid", "xsd:string", kUuid) + "</objectSet>";
  }
  static CannedReply Read(const std::string& request) {
    // The first match answers, as the kinds of request are told apart by a path, a rule name or an
    // id found in their text.
    if (request.find("config.product") != std::string::npos) {
      return PropertiesReply("HostSystem", "host-2",
                             Property("config.product", "AboutInfo",
                                      "<name>esx-2</name><fullName>esx-2</fullName><vendor>Test</vendor>"
                                      "<version>7.0.1</version><build>1</build><apiType>HostAgent</apiType>"
                                      "<apiVersion>7.0.1.0</apiVersion>"));
    }
    // The search through the host returns both machines, with vm-1 of host-1 first. A client that
    // took the first matching UUID without looking at runtime.host would hand out the wrong
    // machine.
    if (request.find("VMsOfHostRule") != std::string::npos) {
      return {200, "<RetrievePropertiesResponse xmlns=\"urn:vim25\">" + Machine("vm-1", "host-1") +
                       Machine("vm-2", "host-2") + "</RetrievePropertiesResponse>"};
    }
    // Reads about the found machine itself. Only vm-2 is answered; the same read for vm-1 would
    // get the empty reply below.
    if (request.find("type=\"VirtualMachine\">vm-2<") != std::string::npos) {
      return PropertiesReply("VirtualMachine", "vm-2",
                             Property("config.uuid", "xsd:string", kUuid) +
                                 Property("config.version", "xsd:string", "vmx-13"));
    }
    return {200, "<RetrievePropertiesResponse xmlns=\"urn:vim25\"/>"};
  }

  // The WaitForUpdatesEx reply lists the same two machines in the same order, so a search through
  // the whole-inventory view would meet the same trap.
  SoapStandIn server_{SessionReplies(
      {{"RetrieveServiceContent", VCenterServiceContentReply()},
       {"CreateFilter", {200, "<CreateFilterResponse xmlns=\"urn:vim25\"><returnval type=\"PropertyFilter\">f"
                              "</returnval></CreateFilterResponse>"}},
       {"WaitForUpdatesEx",
        {200, "<WaitForUpdatesExResponse xmlns=\"urn:vim25\"><returnval><version>1</version><filterSet>"
              "<filter type=\"PropertyFilter\">f</filter>" +
                  Entered("vm-1", "host-1") + Entered("vm-2", "host-2") +
                  "</filterSet></returnval></WaitForUpdatesExResponse>"}}})};
  std::shared_ptr<VirtualWareRaw::VixSupp> session_;
};

class SelfMachineTest : public ::testing::Test {
 protected:
  // The program's own UUID is kept for the whole process. It is forgotten before and after each
  // test, so that none sees the UUID of another.
  void SetUp() override { VirtualWareRaw::ForgetSelfUuidForTesting(); }
  void TearDown() override { VirtualWareRaw::ForgetSelfUuidForTesting(); }
};

TEST_F(SelfMachineTest, OnlyTheHostsOwnMachineIsFoundAndARepeatAsksNothing) {
  TestMachine machine;
  WriteFirmwareUuid(machine, BytesOfUuidText(SameUuidOnTwoHosts::kUuid));
  SameUuidOnTwoHosts vcenter;
  auto host = vcenter.HostClient();

  // Both machines carry this UUID, so it is the host that decides: the client is that of host-2.
  EXPECT_EQ(SelfMachineId(*host), "vm-2");
  // The list of calls after the first search; the repeat must leave it exactly as it is.
  const std::vector<std::string> firstSearch = vcenter.Calls();
  // A repeat is answered from the client's machines, with no request at all.
  EXPECT_EQ(SelfMachineId(*host), "vm-2");
  EXPECT_EQ(vcenter.Calls(), firstSearch);
}

class SelfMachinePeerTest : public VcsimClientTest {
 protected:
  // The remembered UUID is cleared here as well, since each test writes a firmware table of its
  // own or goes without one.
  void SetUp() override { VirtualWareRaw::ForgetSelfUuidForTesting(); }
  void TearDown() override { VirtualWareRaw::ForgetSelfUuidForTesting(); }

  // A machine of the simulator's host with the BIOS UUID, made for the test.
  std::string CreateMachineWithUuid(const std::string& uuid) {
    // The machine is made on a session separate from the client under test, so that client's cache
    // has no part in it.
    auto session = OpenSession();
    session->SetWaitClock(std::make_shared<RecordingWaitClock>());
    // The folder and the pool are named by the fixed ids of the simulator's single host, so this
    // works only when it is started without a vCenter.
    VirtualWareRaw::ManagedObjectReference folder("Folder", "ha-folder-vm");
    VirtualWareRaw::ManagedObjectReference pool("ResourcePool", "ha-root-pool");
    std::string path = "[LocalDS_0]";
    ns1__VirtualMachineFileInfo files;
    // The request holds pointers to these local variables, here and below, so they all have to
    // live until the call returns.
    files.vmPathName = &path;
    // The first eight digits keep the names apart in the one folder: the two byte orders of the
    // WMI UUID give self-44454c4c and self-4c4c4544.
    std::string name = "self-" + uuid.substr(0, 8);
    std::string biosUuid = uuid;
    std::string guest = "otherGuest64";
    ns1__VirtualMachineConfigSpec config;
    config.name = &name;
    config.uuid = &biosUuid;
    config.guestId = &guest;
    config.files = &files;
    ns1__CreateVMRequestType request;
    request._USCOREthis = &folder;
    request.config = &config;
    request.pool = &pool;
    _ns1__CreateVM_USCORETaskResponse response;
    const Common::Error error = session->Call(&VimBindingProxy::CreateVM_USCORETask, &request, response,
                                              VirtualWareRaw::CreateSoapFaultControl(0, 1));
    // Thrown, so that a machine which could not be made ends the test here and not in a confusing
    // search result later.
    if (error.IsSet()) throw error;
    // The call only starts a task. The id of the new machine is the task's result, so it has to be
    // waited for.
    return session->WaitForTaskResultId("CreateVM", response.returnval->__item, 60000);
  }
};

TEST_F(SelfMachinePeerTest, MachineIsFoundByTheUuidTheFirmwareTableStores) {
  ORVA_REQUIRE_PEER(Start(false));
  TestMachine machine;
  auto host = Connect()->GetEsxHost();
  VirtualWareRaw::MachinesView view;
  host->GetMachinesView(view, 0);
  ASSERT_FALSE(view.machines.empty());
  const VirtualWareRaw::VirtualMachine& wanted = view.machines.back();
  // 32 hex digits and 4 hyphens make 36 characters, which is what BytesOfUuidText needs to give 16
  // bytes.
  ASSERT_EQ(wanted.uuid.size(), 36u) << wanted.uuid;

  WriteFirmwareUuid(machine, BytesOfUuidText(wanted.uuid));
  // The text has to equal the record's UUID exactly, letter case included.
  EXPECT_EQ(VirtualWareRaw::GetSelfUuidText(), wanted.uuid);
  EXPECT_EQ(SelfMachineId(*host), wanted.id);

  // Kept for the process: a changed table is not read again.
  WriteFirmwareUuid(machine, UuidBytes(16, 0x5A));
  EXPECT_EQ(SelfMachineId(*host), wanted.id);
  // Once the UUID is forgotten the changed table is read, and its value, 0x5A in every byte,
  // belongs to no machine here.
  VirtualWareRaw::ForgetSelfUuidForTesting();
  EXPECT_EQ(SelfMachineId(*host), std::nullopt);
}

TEST_F(SelfMachinePeerTest, MachineIsFoundByTheUuidWmiReportsInItsOwnByteOrder) {
  ORVA_REQUIRE_PEER(Start(false));
  TestMachine machine;
  NoFirmwareTable noTable;
  // The UUIDs are put into lower case before the machines are made, since GetSelfUuidText is
  // compared with this text letter by letter.
  std::string firmwareOrder = kWmiProductUuidInFirmwareOrder;
  for (char& c : firmwareOrder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string wmiOrder = kWmiProductUuid;
  for (char& c : wmiOrder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Two machines are made, one for each byte order, so a client that forgot to swap would find a
  // machine all the same, but the wrong one.
  const std::string self = CreateMachineWithUuid(firmwareOrder);
  // A machine carrying the text as WMI writes it is not this one.
  CreateMachineWithUuid(wmiOrder);

  // The client is connected after both machines exist, so its first look at the host includes
  // them.
  auto host = Connect()->GetEsxHost();
  // Without a table the value comes from WMI, and it is swapped before it is used for the search.
  EXPECT_EQ(VirtualWareRaw::GetSelfUuidText(), firmwareOrder);
  EXPECT_EQ(SelfMachineId(*host), self);
}

TEST_F(SelfMachinePeerTest, ClientHandsOutTheSelfMachineAsAnObjectOrNone) {
  ORVA_REQUIRE_PEER(Start(false));
  TestMachine machine;
  auto host = Connect()->GetEsxHost();
  VirtualWareRaw::MachinesView view;
  host->GetMachinesView(view, 0);
  ASSERT_FALSE(view.machines.empty());
  const VirtualWareRaw::VirtualMachine& wanted = view.machines.front();

  // The table has to be written before the first search, because the UUID read then is kept.
  WriteFirmwareUuid(machine, BytesOfUuidText(wanted.uuid));
  auto self = host->FindSelfVirtualMachine();
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->GetId(), wanted.id);
  EXPECT_EQ(self->GetName(), wanted.name);
  EXPECT_EQ(self->GetUuid(), wanted.uuid);
  // The object handed out is a copy: the client keeps its own.
  EXPECT_NE(host->FindSelfVirtualMachine().get(), self.get());

  // The order of this line and the next does not matter; what counts is that both come before the
  // next search, which reads the table again.
  VirtualWareRaw::ForgetSelfUuidForTesting();
  WriteFirmwareUuid(machine, UuidBytes(16, 0x5A));
  // No match gives null, and the machine found earlier must not be handed out again from what the
  // client keeps.
  EXPECT_EQ(host->FindSelfVirtualMachine(), nullptr);
}

}  // namespace
}  // namespace VsphereTest
