// Custom fields against the stand-in: which definitions count, what a
// removal sends, and the errors of refusals.

#include <gtest/gtest.h>

#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

std::string Definition(int key, const std::string& name, const std::string& type, const std::string& objectType) {
  return "<CustomFieldDef><key>" + std::to_string(key) + "</key><name>" + name + "</name><type>" + type + "</type>" +
         (objectType.empty() ? "" : "<managedObjectType>" + objectType + "</managedObjectType>") + "</CustomFieldDef>";
}

class CustomFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>());
    client_ = std::make_unique<VirtualWareRaw::VixClientImpl>(std::make_shared<FixedSessionProvider>(session_));
    server_.Queue("RetrieveProperties",
                  {PropertiesReply("CustomFieldsManager", "CustomFieldsManager",
                                   Property("field", "ArrayOfCustomFieldDef",
                                            Definition(1, "any", "string", "") +
                                                Definition(2, "vm", "string", "VirtualMachine") +
                                                Definition(3, "host", "string", "HostSystem") +
                                                Definition(4, "number", "int", "") +
                                                Definition(5, "caf\xE9", "string", "")))});
  }
  // Gives 0 when the action raises nothing, so a missing error shows up as a code mismatch. An
  // exception of another type is not caught here and fails the test itself.
  std::uint32_t CodeOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const Common::Error& error) {
      return error.GetCode();
    }
    return 0;
  }

  // The service content names its custom-fields manager.
  SoapStandIn server_{SessionReplies(
      {{"RetrieveServiceContent",
        {200, "<RetrieveServiceContentResponse xmlns=\"urn:vim25\"><returnval>"
              "<rootFolder type=\"Folder\">group-d1</rootFolder>"
              "<propertyCollector type=\"PropertyCollector\">propertyCollector</propertyCollector>"
              "<about><name>VC</name><fullName>Stand-in vCenter</fullName><vendor>Test</vendor><version>7.0.1</version>"
              "<build>1</build><apiType>VirtualCenter</apiType><apiVersion>7.0.1.0</apiVersion></about>"
              "<sessionManager type=\"SessionManager\">SessionManager</sessionManager>"
              "<customFieldsManager type=\"CustomFieldsManager\">CustomFieldsManager</customFieldsManager>"
              "</returnval></RetrieveServiceContentResponse>"}},
       {"RemoveCustomFieldDef", {200, "<RemoveCustomFieldDefResponse xmlns=\"urn:vim25\"/>"}}})};
  std::shared_ptr<VirtualWareRaw::VixSupp> session_;
  std::unique_ptr<VirtualWareRaw::VixClientImpl> client_;
};

// Of the five definitions, key 3 drops out because it belongs to hosts and key 4 because it is an
// int; 1, 2 and 5 remain in the server's order.
TEST_F(CustomFieldsTest, StringFieldsOfMachinesOrOfEveryKindAreListed) {
  std::vector<VirtualWareRaw::CustomField> fields;
  client_->EnumCustomFields(fields);
  // gSOAP reads a byte that is not UTF-8 as the character of its value.
  EXPECT_EQ(fields, (std::vector<VirtualWareRaw::CustomField>{{1, L"any"}, {2, L"vm"}, {5, L"caf\u00E9"}}));
}

TEST_F(CustomFieldsTest, RemovalSendsOneCallPerMatchingField) {
  // Five names lead to one call: "host" and "number" are not fields the client counts, "missing"
  // has no definition, and the repeated "any" is removed once, by its key 1.
  client_->RemoveCustomFields({"host", "any", "any", "number", "missing"});
  EXPECT_EQ(CallsAfterLogIn(server_), (std::vector<std::string>{"RetrieveProperties", "RemoveCustomFieldDef"}));
  EXPECT_NE(server_.LastRequest().find("key>1</"), std::string::npos);

  // This reply lacks the field property. The error comes even for an empty list of names, so the
  // definitions are read before the names are looked at.
  server_.Queue("RetrieveProperties", {PropertiesReply("CustomFieldsManager", "CustomFieldsManager", "")});
  EXPECT_EQ(CodeOf([&] { client_->RemoveCustomFields({}); }), VirtualWareRaw::kPropertyErrorCode);
}

TEST_F(CustomFieldsTest, AValueIsSetOnTheMachineAsGiven) {
  server_.Queue("setCustomValue", {{200, "<setCustomValueResponse xmlns=\"urn:vim25\"/>"}});
  client_->SetCustomValue("vm-7", "backup-tag", "weekly");
  const std::string sent = server_.LastRequest();
  EXPECT_NE(sent.find(">vm-7</"), std::string::npos);
  EXPECT_NE(sent.find("key>backup-tag</"), std::string::npos);
  EXPECT_NE(sent.find("value>weekly</"), std::string::npos);
}

TEST_F(CustomFieldsTest, RefusalsHaveTheirOwnCodes) {
  // No reply is queued for this call or the next, and each is expected to fail with the code of
  // its own operation.
  EXPECT_EQ(CodeOf([&] { client_->SetCustomValue("vm-1", "k", "v"); }), VirtualWareRaw::kCustomValueErrorCode);
  EXPECT_EQ(CodeOf([&] { client_->CreateCustomField("x"); }), VirtualWareRaw::kCreateObjectErrorCode);
  // The same creation now fails with a named fault, and DuplicateName gets a code of its own
  // instead of the general creation code.
  server_.Queue("AddCustomFieldDef", {FaultReply(FaultDetail("DuplicateNameFault", "DuplicateName", "<name>x</name>"))});
  EXPECT_EQ(CodeOf([&] { client_->CreateCustomField("x"); }), VirtualWareRaw::kDuplicateNameErrorCode);
}

}  // namespace
}  // namespace VsphereTest
