// vApps and pools against the stand-in: power, registration and update
// requests with their failures, and how reads fill the records.

#include <gtest/gtest.h>

#include "support/error_code.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vapps/vix_vapp.h"

namespace VsphereTest {
namespace {

using TestSupport::CodeOf;

// The response element is named after the method, so one helper serves every task operation. The
// task-1 it returns is what the operation then polls through RetrieveProperties.
CannedReply VAppTaskReply(const std::string& method) {
  return {200, "<" + method + "Response xmlns=\"urn:vim25\"><returnval type=\"Task\">task-1</returnval></" + method +
                   "Response>"};
}

// The same fault answers every operation, so the differing codes the tests expect come from the
// operation that failed, not from the fault.
CannedReply VAppFault() { return FaultReply(FaultDetail("InvalidStateFault", "InvalidState")); }

bool VAppRequestHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t OccurrencesIn(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The fixture makes one object and looks at it in two ways. The pool_ member owns it, and app_ is
// a plain pointer to the same object, valid only as long as pool_ holds it and null if the cast in
// SetUp fails.
class VAppsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>());
    // The stand-in is no vCenter: its objects come from the pool factory,
    // which implements every vApp operation too.
    pool_ = VirtualWareRaw::GetVixResourcePool("vapp-3", session_);
    app_ = dynamic_cast<VirtualWareRaw::VixVApp*>(pool_.get());
  }

  // These are the standing answers that let every operation succeed, with the task poll reporting
  // success at once. A reply that a test queues for a method is used ahead of them, which is how a
  // single call is made to fail.
  SoapStandIn server_{SessionReplies({
      {"RetrieveProperties", TaskPoll("success")},
      {"PowerOnVApp_Task", VAppTaskReply("PowerOnVApp_Task")},
      {"PowerOffVApp_Task", VAppTaskReply("PowerOffVApp_Task")},
      {"RegisterChildVM_Task", VAppTaskReply("RegisterChildVM_Task")},
      {"UpdateVAppConfig", {200, "<UpdateVAppConfigResponse xmlns=\"urn:vim25\"/>"}},
  })};
  std::shared_ptr<VirtualWareRaw::VixSupp> session_;
  std::unique_ptr<VirtualWareRaw::VixResourcePool> pool_;
  VirtualWareRaw::VixVApp* app_ = nullptr;
};

// Each operation runs once against the standing answers and once against a queued fault, so both
// its request and its error code are covered.
TEST_F(VAppsTest, TaskOperationsAddressTheirObjectAndRaiseTheirCodes) {
  ASSERT_NE(app_, nullptr);
  EXPECT_TRUE(CallsAfterLogIn(server_).empty());  // made without a request
  struct Case {
    const char* method;
    std::function<void()> run;
    const char* addressed;
    std::uint32_t code;
  };
  // The same id is addressed under two types: the power operations are sent to a VirtualApp, while
  // registering a machine goes to a ResourcePool. Powering off is expected to be sent with force
  // set to false.
  const std::vector<Case> cases = {
      {"PowerOnVApp_Task", [&] { app_->PowerOn(); }, "type=\"VirtualApp\">vapp-3</ns1:_this>",
       VirtualWareRaw::kPowerOnErrorCode},
      {"PowerOffVApp_Task", [&] { app_->PowerOff(); }, "<ns1:force>false</ns1:force>",
       VirtualWareRaw::kPowerOffErrorCode},
      {"RegisterChildVM_Task", [&] { pool_->RegisterVM("web-1", "[ds1] web-1/web-1.vmx"); },
       "type=\"ResourcePool\">vapp-3</ns1:_this><ns1:path>[ds1] web-1/web-1.vmx</ns1:path><ns1:name>web-1</ns1:name>",
       VirtualWareRaw::kRegisterVMErrorCode},
  };
  for (const Case& c : cases) {
    c.run();
    EXPECT_TRUE(VAppRequestHas(server_.RequestsOf(c.method).back(), c.addressed)) << c.method;
    // The last call being the property read shows that the operation did not return straight after
    // starting the task.
    EXPECT_EQ(CallsAfterLogIn(server_).back(), "RetrieveProperties") << c.method << " waits for its task";
    server_.Queue(c.method, {VAppFault()});
    EXPECT_EQ(CodeOf(c.run), c.code) << c.method;
  }
  // The loop compares only codes; this run looks at the text, which has to name the machine that
  // could not be registered.
  const Common::Error error = TestSupport::ErrorOf([&] {
    server_.Queue("RegisterChildVM_Task", {VAppFault()});
    pool_->RegisterVM("web-1", "[ds1] web-1/web-1.vmx");
  });
  EXPECT_NE(error.GetText().find(L"'web-1'"), std::wstring::npos);
}

// Both products are sent as edits under their own keys, 4 and 9. With no entity configs in the
// record the element is left out altogether, whereas an unset text is sent as an empty element.
TEST_F(VAppsTest, UpdateEditsProductsSendsEmptyTextsAndOmitsMissingMembers) {
  ASSERT_NE(app_, nullptr);
  VirtualWareRaw::VAppConfig config;
  config.annotation = "nightly";
  config.products.push_back({4, "", "", "A", "", "", "", "", "", ""});
  config.products.push_back({9, "", "", "B", "", "", "", "", "", ""});
  // A number that stands out, so that its absence from the request can be checked by a plain text
  // search.
  config.resources.cpu.reservation = 777;
  app_->SetConfig(config);
  std::string request = server_.LastRequest();
  EXPECT_TRUE(VAppRequestHas(request, "type=\"VirtualApp\">vapp-3</ns1:_this>"));
  EXPECT_EQ(OccurrencesIn(request, "<ns1:operation>edit</ns1:operation>"), 2u);
  EXPECT_TRUE(VAppRequestHas(request, "<ns1:key>4</ns1:key>") && VAppRequestHas(request, "<ns1:key>9</ns1:key>"));
  // Both spellings mean the same empty element in XML, so the test does not depend on which one
  // the serializer writes.
  EXPECT_TRUE(VAppRequestHas(request, "<ns1:ipAllocationPolicy></ns1:ipAllocationPolicy>") ||
              VAppRequestHas(request, "<ns1:ipAllocationPolicy/>"));
  EXPECT_FALSE(VAppRequestHas(request, "entityConfig"));
  EXPECT_FALSE(VAppRequestHas(SoapStandIn::BodyOf(request), "777"));  // allocations are not updated

  // Only the id and the start order are set here. The start delay of 120 in the request is the
  // record's own default.
  VirtualWareRaw::VAppEntityConfig member;
  member.machineId = "vm-12";
  member.startOrder = 2;
  config.entityConfigs.push_back(member);
  app_->SetConfig(config);
  request = server_.LastRequest();
  EXPECT_TRUE(VAppRequestHas(request, "type=\"VirtualMachine\">vm-12</ns1:key>"));
  EXPECT_TRUE(VAppRequestHas(request, "<ns1:startOrder>2</ns1:startOrder><ns1:startDelay>120</ns1:startDelay>"));

  // The update has no task to wait for, so the fault arrives as the direct answer to the call and
  // must still become the vApp configuration code.
  server_.Queue("UpdateVAppConfig", {VAppFault()});
  EXPECT_EQ(CodeOf([&] { app_->SetConfig(config); }), VirtualWareRaw::kVAppConfigErrorCode);
}

// One GetConfig takes three property reads, answered in the order queued below: the vApp settings,
// the resource allocations, then the name. A change to that order in the code needs the same
// change here.
TEST_F(VAppsTest, ReadsFillTheRecordsWithDefaultsAndAppend) {
  ASSERT_NE(app_, nullptr);
  const std::string info =
      "<entityConfig><key type=\"VirtualMachine\">vm-12</key><tag>web</tag></entityConfig>"
      "<product><key>4</key><name>A</name></product><annotation>nightly</annotation>";
  const CannedReply vAppConfig = PropertiesReply("VirtualApp", "vapp-3", Property("vAppConfig", "VAppConfigInfo", info));
  const CannedReply config = PropertiesReply(
      "VirtualApp", "vapp-3",
      Property("config", "ResourceConfigSpec",
               "<cpuAllocation><reservation>10</reservation><shares><shares>7</shares><level>custom</level></shares>"
               "</cpuAllocation><memoryAllocation/>"));
  // The server sends the slash in a name as %2f, and the record must hold it decoded, as
  // "web/apps".
  const CannedReply name = PropertiesReply("ResourcePool", "vapp-3", Property("name", "xsd:string", "web%2fapps"));
  VirtualWareRaw::VAppConfig read;
  // Preset because the reply's memoryAllocation is empty: the value has to survive both reads.
  read.resources.memory.limit = 55;
  // Reading twice into the same record separates what is replaced from what is added. Each reply
  // has one entity config and one product, and the record ends with two of each, while the name
  // and the allocations are simply overwritten. A caller that wants only the current lists must
  // pass a fresh record.
  for (int time = 0; time < 2; ++time) {
    server_.Queue("RetrieveProperties", {vAppConfig, config, name});
    app_->GetConfig(read);
  }
  EXPECT_EQ(read.name, L"web/apps");
  EXPECT_EQ(read.annotation, "nightly");
  ASSERT_EQ(read.entityConfigs.size(), 2u);
  EXPECT_EQ(read.entityConfigs[0].machineId, "vm-12");
  EXPECT_EQ(read.entityConfigs[0].tag, "web");
  // The reply leaves out the start order and both delays, so these are the defaults for a member:
  // order 0 and delays of 120.
  EXPECT_EQ(read.entityConfigs[0].startOrder, 0);
  EXPECT_EQ(read.entityConfigs[0].startDelay, 120);
  EXPECT_EQ(read.entityConfigs[0].stopDelay, 120);
  EXPECT_EQ(read.products.size(), 2u);
  EXPECT_EQ(read.resources.cpu.reservation, 10);
  EXPECT_EQ(read.resources.cpu.sharesLevel, VirtualWareRaw::SharesLevel::Custom);
  EXPECT_EQ(read.resources.cpu.shares, 7);
  EXPECT_EQ(read.resources.memory.limit, 55);  // absent fields leave the record as it was
}

TEST_F(VAppsTest, ParentsAndMissingProperties) {
  struct Case {
    const char* parentType;
    std::string expected;
  };
  // The type of the parent decides, not its id. All three replies carry vapp-1, but a pool
  // directly under a cluster has no parent pool, so its result is empty.
  for (const Case& c : {Case{"ClusterComputeResource", ""}, Case{"VirtualApp", "vapp-1"}, Case{"ResourcePool", "vapp-1"}}) {
    // The reference needs a type attribute of its own besides xsi:type, so this property set is
    // written out by hand.
    server_.Queue("RetrieveProperties",
                  {PropertiesReply("ResourcePool", "vapp-3",
                                   "<propSet><name>parent</name><val xsi:type=\"ManagedObjectReference\" type=\"" +
                                       std::string(c.parentType) + "\">vapp-1</val></propSet>")});
    EXPECT_EQ(pool_->GetParentPoolId(), c.expected) << c.parentType;
  }
  // The two getters treat an absent property differently: a pool without a name is an error, while
  // a vApp without a parent folder gives an empty id.
  server_.Queue("RetrieveProperties", {PropertiesReply("ResourcePool", "vapp-3", "")});
  EXPECT_EQ(CodeOf([&] { pool_->GetName(); }), VirtualWareRaw::kVAppObjectErrorCode);
  server_.Queue("RetrieveProperties", {PropertiesReply("VirtualApp", "vapp-3", "")});
  EXPECT_EQ(app_->GetParentFolderId(), "");
}

TEST_F(VAppsTest, PoolCreationSendsEverySettingAndAnOddSharesLevelAsNormal) {
  VirtualWareRaw::ResourcePoolConfig config;
  // The value 7 matches no known shares level. It has to go out as "normal", together with the 50
  // shares, and the limit of -1 is sent unchanged.
  config.cpu = {100, false, -1, static_cast<VirtualWareRaw::SharesLevel>(7), 50};
  server_.Queue("CreateResourcePool", {{200, "<CreateResourcePoolResponse xmlns=\"urn:vim25\"><returnval "
                                             "type=\"ResourcePool\">resgroup-9</returnval></CreateResourcePoolResponse>"}});
  auto pool = VirtualWareRaw::CreateVixResourcePool(session_, "p", "resgroup-1", config);
  EXPECT_EQ(pool->GetId(), "resgroup-9");
  const std::string request = server_.LastRequest();
  EXPECT_TRUE(VAppRequestHas(request, "<ns1:cpuAllocation><ns1:reservation>100</ns1:reservation><ns1:expandableReservation>"
                           "false</ns1:expandableReservation><ns1:limit>-1</ns1:limit><ns1:shares><ns1:shares>50"
                           "</ns1:shares><ns1:level>normal</ns1:level></ns1:shares></ns1:cpuAllocation>"));

  // The two faults are used up one per call, in this order. Only the duplicate name gets its own
  // code; the other fault falls back to the general creation code, so swapping them would break
  // both checks.
  server_.Queue("CreateResourcePool", {FaultReply(FaultDetail("DuplicateNameFault", "DuplicateName",
                                                              "<name>p</name><object type=\"ResourcePool\">x</object>")),
                                       VAppFault()});
  EXPECT_EQ(CodeOf([&] { VirtualWareRaw::CreateVixResourcePool(session_, "p", "resgroup-1", config); }),
            VirtualWareRaw::kDuplicateNameErrorCode);
  EXPECT_EQ(CodeOf([&] { VirtualWareRaw::CreateVixResourcePool(session_, "p", "resgroup-1", config); }),
            VirtualWareRaw::kCreateResourcePoolErrorCode);
}

}  // namespace
}  // namespace VsphereTest
