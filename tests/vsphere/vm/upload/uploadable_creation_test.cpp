// The uploadable creation on the stand-in: ImportVApp sent to the pool with
// the machine's configuration in a VirtualMachineImportSpec, the lease handed to
// an upload controller, and the errors of a refused import.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "soapH.h"
#include "support/error_code.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"
#include "vsphere/vm/creation/uploadable_creation.h"
#include "vsphere/vm/creation_replies.h"
#include "vsphere/vm/templates/virtual_machine_template.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

CannedReply ImportAnswer(const std::string& type, const std::string& id) {
  return {200, "<ImportVAppResponse xmlns=\"urn:vim25\"><returnval type=\"" + type + "\">" + id +
                   "</returnval></ImportVAppResponse>"};
}
CannedReply ReadyImportLease() {
  return PropertiesReply("HttpNfcLease", "lease-1", Property("state", "HttpNfcLeaseState", "ready"));
}
bool ImportSent(const std::string& request, const std::string& part) {
  return request.find(part) != std::string::npos;
}

// The name reappears in the refusal messages and the memory size in the request, so the
// expectations below have to change along with these values.
VMParameters UploadParameters() {
  VMParameters params;
  params.Name = L"restored-web";
  params.StorageName = "ds1";
  params.MemoryMB = 512;
  params.ScsiDisks.push_back({1024, 0, 0, "[ds1]", 3});
  params.SCSIControllers.push_back({ScsiControllerType::LSILogic, 0});
  return params;
}

class UploadableCreationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    provider_ = std::make_shared<FixedSessionProvider>(OpenSession(server_, std::make_shared<RecordingWaitClock>()));
  }

  // Queued replies are used up by one creation, so they are queued afresh on each call and a test
  // may call this repeatedly.
  std::unique_ptr<VixVMUploadController> Create(const VMCreationTarget& target) {
    server_.Queue("RetrieveProperties", {PoolOwnerReply(), EnvironmentBrowserReply()});
    // The base configuration is empty, so the settings found in the request come from the
    // parameters and the target.
    return CreateUploadableVirtualMachineOnServer(provider_, {7, 0, 0}, target, UploadParameters(), {},
                                                  CreateVixVMConfigSpec());
  }

  // Declared before the provider, so it is destroyed after it: a session the provider still holds
  // never outlives the server it talks to.
  SoapStandIn server_{SessionReplies({{"QueryConfigOption", ConfigOptionReply()},
                                      {"ImportVApp", ImportAnswer("HttpNfcLease", "lease-1")},
                                      {"HttpNfcLeaseAbort", {200, "<HttpNfcLeaseAbortResponse xmlns=\"urn:vim25\"/>"}},
                                      {"RetrieveProperties", ReadyImportLease()}})};
  std::shared_ptr<FixedSessionProvider> provider_;
};

TEST_F(UploadableCreationTest, ImportGoesToThePoolWithTheConfigurationAndItsLeaseIsHandedOn) {
  // The target lists the host before the folder, while the template's placement lists the folder
  // first. All of them are strings, so a swap would compile and only show in the request.
  auto controller = Create({"ha-host", "group-v3", "resgroup-1", ""});
  ASSERT_NE(controller, nullptr);
  const std::string request = server_.RequestsOf("ImportVApp").back();
  EXPECT_TRUE(ImportSent(request, "type=\"ResourcePool\">resgroup-1</ns1:_this>")) << request;
  EXPECT_TRUE(ImportSent(request, "xsi:type=\"ns1:VirtualMachineImportSpec\"")) << request;
  EXPECT_TRUE(ImportSent(request, "<ns1:name>restored-web</ns1:name>")) << request;
  EXPECT_TRUE(ImportSent(request, "<ns1:memoryMB>512</ns1:memoryMB>")) << request;
  EXPECT_TRUE(ImportSent(request, "VirtualLsiLogicController")) << request;
  EXPECT_TRUE(ImportSent(request, "type=\"Folder\">group-v3</ns1:folder>")) << request;
  EXPECT_TRUE(ImportSent(request, "type=\"HostSystem\">ha-host</ns1:host>")) << request;
  // The controller waited for the lease; dropping it aborts the lease.
  controller.reset();
  // The count is valid only after the reset above, because the abort is sent when the controller
  // goes away.
  EXPECT_EQ(server_.RequestsOf("HttpNfcLeaseAbort").size(), 1u);
  EXPECT_TRUE(ImportSent(server_.RequestsOf("HttpNfcLeaseAbort").back(), ">lease-1<"));
}

// The template's slot imports what was described through it, where it was placed.
TEST_F(UploadableCreationTest, TemplateImportsWhatWasDescribedThroughIt) {
  VMCreationDescription description;
  description.Name = L"described-web";
  description.MemoryMB = 256;
  description.Placement = {"group-v9", "ha-host", "resgroup-4", "ds1", "", ""};
  auto machine = MakeVirtualMachineTemplate(provider_, {7, 0, 0}, description);
  // Changed after the template was made from a description with 256. The request must carry 1024,
  // which shows that the import uses the template's current records and not the description it
  // started from.
  machine->SetMemoryMB(1024);
  // This test does not go through the fixture's Create, so it has to queue the two replies itself.
  server_.Queue("RetrieveProperties", {PoolOwnerReply(), EnvironmentBrowserReply()});
  auto controller = machine->CreateUploadableVirtualMachine();
  ASSERT_NE(controller, nullptr);
  ASSERT_EQ(server_.RequestsOf("ImportVApp").size(), 1u);
  const std::string request = server_.RequestsOf("ImportVApp").back();
  EXPECT_TRUE(ImportSent(request, "type=\"ResourcePool\">resgroup-4</ns1:_this>")) << request;
  EXPECT_TRUE(ImportSent(request, "<ns1:name>described-web</ns1:name>")) << request;
  EXPECT_TRUE(ImportSent(request, "<ns1:memoryMB>1024</ns1:memoryMB>")) << request;
  EXPECT_TRUE(ImportSent(request, "type=\"Folder\">group-v9</ns1:folder>")) << request;
}

// An empty id leaves the whole element out instead of sending it blank. The searched texts have no
// closing bracket, so an element with a type attribute would be found as well.
TEST_F(UploadableCreationTest, UnknownFolderAndHostAreNotSent) {
  auto controller = Create({"", "", "resgroup-v2", ""});
  ASSERT_NE(controller, nullptr);
  const std::string request = server_.RequestsOf("ImportVApp").back();
  EXPECT_FALSE(ImportSent(request, "<ns1:folder")) << request;
  EXPECT_FALSE(ImportSent(request, "<ns1:host")) << request;
}

TEST_F(UploadableCreationTest, ARefusedImportNamesTheMachineAndTheEditionRestriction) {
  const struct {
    const char* name;
    CannedReply refusal;
    // Each prefix ends with the opening parenthesis of the server's own text. That keeps the cases
    // apart: the general prefix does not match a message in which the edition sentence follows the
    // name.
    std::wstring prefix;
  } cases[] = {
      {"edition restriction", FaultReply(FaultDetail("RestrictedVersionFault", "RestrictedVersion")),
       L"Failed to create virtual machine 'restored-web'. Cannot deploy the OVF template due to restrictions of the "
       L"vSphere edition ("},
      {"other fault", FaultReply(FaultDetail("InvalidStateFault", "InvalidState")),
       L"Failed to create virtual machine 'restored-web' ("},
  };
  for (const auto& c : cases) {
    // The queued fault is used before the fixture's standing ImportVApp answer and only for one
    // call, so each case gets its own refusal.
    server_.Queue("ImportVApp", {c.refusal});
    const Common::Error error = TestSupport::ErrorOf([&] { Create({"ha-host", "group-v3", "resgroup-1", ""}); });
    EXPECT_EQ(error.GetCode(), kCreateObjectErrorCode) << c.name;
    // A result of 0 from rfind with start 0 means that the text begins with the prefix.
    EXPECT_EQ(error.GetText().rfind(c.prefix, 0), 0u) << c.name << ": " << error.GetFullTextUtf8();
    EXPECT_NE(error.GetText().find(L"stand-in fault"), std::wstring::npos) << c.name;
    EXPECT_TRUE(error.GetCause().IsSet()) << c.name;
  }
  // A refused import hands out no lease, so there is nothing to abort in either case.
  EXPECT_TRUE(server_.RequestsOf("HttpNfcLeaseAbort").empty());
}

// An answer of another type is not an error: the caller gets a null pointer and must check for it.
TEST_F(UploadableCreationTest, AnAnswerThatIsNoLeaseGivesNoController) {
  server_.Queue("ImportVApp", {ImportAnswer("VirtualMachine", "vm-9")});
  EXPECT_EQ(Create({"ha-host", "group-v3", "resgroup-1", ""}), nullptr);
  EXPECT_TRUE(server_.RequestsOf("HttpNfcLeaseAbort").empty());
}

}  // namespace
}  // namespace VsphereTest
