// The property values the simulator leaves empty, as a server sends them:
// each must come back with the type the views take it as (gSOAP drops a
// value of an undeclared type), and reach the records.

#include <gtest/gtest.h>

#include "soapH.h"
#include "vsphere/connection/collector/property_collector.h"
#include "vsphere/conversion/inventory/view_selections.h"
#include "vsphere/conversion/inventory/vm_view_handlers.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

// Sends the values as XML through a session, so they pass the gSOAP parser before the handler sees
// them. The tests with hand-built objects skip that step and cannot notice a type that fails to
// parse.
TEST(ViewValueTypesTest, ValuesTheSimulatorDoesNotSendArriveTyped) {
  // Each property names its type beside its value. The custom field and the option value carry an
  // xsi:type inside the array as well, because their declared types are more general: without it
  // the custom field would arrive as the base class, which has no string value.
  const std::string machine =
      "<returnval><obj type=\"VirtualMachine\">vm-1</obj>" + Property("config.annotation", "xsd:string", "notes") +
      Property("config.ftInfo", "FaultToleranceConfigInfo", "<role>2</role><instanceUuids>a</instanceUuids>") +
      Property("config.flags.faultToleranceType", "xsd:string", "checkpointing") +
      Property("guest.hostName", "xsd:string", "guest.example") +
      Property("guest.net", "ArrayOfGuestNicInfo",
               "<GuestNicInfo><ipAddress>10.1.1.1</ipAddress><connected>true</connected>"
               "<deviceConfigId>4000</deviceConfigId></GuestNicInfo>") +
      Property("value", "ArrayOfCustomFieldValue",
               "<CustomFieldValue xsi:type=\"CustomFieldStringValue\"><key>3</key><value>weekly</value></CustomFieldValue>") +
      Property("config.extraConfig", "ArrayOfOptionValue",
               "<OptionValue><key>k</key><value xsi:type=\"xsd:string\">v</value></OptionValue>") +
      Property("config.changeTrackingEnabled", "xsd:boolean", "true") + "</returnval>";
  const std::string app = "<returnval><obj type=\"VirtualApp\">resgroup-v1</obj>" +
                          Property("parentFolder", "ManagedObjectReference", "group-v3") + "</returnval>";
  // One reply holds both the machine and the vApp, so a single retrieval must sort objects of
  // different types into their own lists. The server is created before the session, which is
  // therefore released first.
  SoapStandIn server(SessionReplies(
      {{"RetrieveProperties", {200, "<RetrievePropertiesResponse xmlns=\"urn:vim25\">" + machine + app +
                                        "</RetrievePropertiesResponse>"}}}));
  std::shared_ptr<VirtualWareRaw::VixSupp> session = OpenSession(server, std::make_shared<RecordingWaitClock>());
  VirtualWareRaw::MachinesView view;
  // The specs shape the request, but the canned reply does not depend on them. What is under test
  // is the way back, from the reply to the view.
  VirtualWareRaw::RetrieveContents(session,
                                   VirtualWareRaw::VMViewSelectionBuilder::MakeObjectSpecs(session->GetServiceContent().rootFolder),
                                   VirtualWareRaw::MakeVMPropertySpecs({7, 0, 0}),
                                   VirtualWareRaw::MakeVMViewContentsHandler(&view));
  // Stops the test here if no machine was recorded, before the reference below is taken to element
  // 0.
  ASSERT_EQ(view.machines.size(), 1u);
  const auto& vm = view.machines[0];
  EXPECT_EQ(vm.annotation, L"notes");
  EXPECT_EQ(vm.faultToleranceRole, 2);
  // The text checkpointing gives 1. The numbers are the record's own, not the server's: the text
  // "1" is recorded as 2.
  EXPECT_EQ(vm.faultToleranceType, 1);
  EXPECT_EQ(vm.guest.hostName, L"guest.example");
  EXPECT_EQ(vm.guest.ipAddresses, (std::vector<std::string>{"10.1.1.1"}));
  EXPECT_EQ(vm.customValues, (std::vector<std::pair<std::int32_t, std::wstring>>{{3, L"weekly"}}));
  EXPECT_EQ(vm.extraConfig, (std::map<std::wstring, std::wstring>{{L"k", L"v"}}));
  // A vApp is kept among the resource pools and told apart by its flag. Its parent folder shows
  // that a reference also arrives with its type.
  ASSERT_EQ(view.resourcePools.size(), 1u);
  EXPECT_TRUE(view.resourcePools[0].isVApp);
  EXPECT_EQ(view.resourcePools[0].parentFolderId, "group-v3");
}

}  // namespace
}  // namespace VsphereTest
