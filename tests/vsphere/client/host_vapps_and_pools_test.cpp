// The host client's vApps, resource pools and OVF import against a stand-in
// vCenter: what each request carries (names in UTF-8, the references' types
// and ids, the host's placement defaults for a vApp and none for a pool, an
// import's empty parameters), and how refusals come back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/error_code.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/guest_os_ids.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;
using TestSupport::ErrorOf;

// A plain substring search over the whole serialized request, so a part has to bring enough of its
// surrounding markup to be tied to one element.
bool PoolsRequestHas(const std::string& request, const std::string& part) {
  return request.find(part) != std::string::npos;
}

// How a request names a reference: its type, then the id (none when empty).
std::string PoolsSentReference(const std::string& element, const std::string& type, const std::string& id) {
  // With an empty id the element has no content and closes itself, so there is no closing tag to
  // match and only the type is compared.
  if (id.empty()) return "type=\"" + type + "\"/>";
  // The closing tag ties the id to its element: ("vmFolder", "Folder", "group-v7") gives
  // type="Folder">group-v7</ns1:vmFolder>, which a pool with the same id would not match.
  return "type=\"" + type + "\">" + id + "</ns1:" + element + ">";
}

// The sets are ready-made property markup joined one after the other. They may be empty where only
// the object's type and id matter, as in the walk up the parents.
std::string PoolsObject(const std::string& type, const std::string& id, const std::string& sets) {
  return "<returnval><obj type=\"" + type + "\">" + id + "</obj>" + sets + "</returnval>";
}

// An empty string still makes a successful reply, one without objects, which is different from a
// fault.
CannedReply PoolsObjectsReply(const std::string& objects) {
  return {200, "<RetrievePropertiesResponse xmlns=\"urn:vim25\">" + objects + "</RetrievePropertiesResponse>"};
}

// Only the id is passed on; the kind of object it points to is not part of the property.
std::string PoolsReference(const std::string& name, const std::string& id) {
  return Property(name, "ManagedObjectReference", id);
}

std::string PoolsText(const std::string& name, const std::string& value) { return Property(name, "xsd:string", value); }

// Used for the service content and for the host's config.product alike, so the two reads agree on
// one version and one apiType.
const char kPoolsAbout[] =
    "<name>Stand-in</name><fullName>Stand-in vCenter</fullName><vendor>Test</vendor><version>7.0.1</version>"
    "<build>1</build><apiType>VirtualCenter</apiType><apiVersion>7.0.1.0</apiVersion>";

// The ovfManager reference given here is the one the import test expects back as the _this of
// CreateImportSpec.
CannedReply PoolsServiceContent() {
  return {200, std::string("<RetrieveServiceContentResponse xmlns=\"urn:vim25\"><returnval>"
                           "<rootFolder type=\"Folder\">group-d1</rootFolder>"
                           "<propertyCollector type=\"PropertyCollector\">propertyCollector</propertyCollector>"
                           "<about>") +
                   kPoolsAbout +
                   "</about><sessionManager type=\"SessionManager\">SessionManager</sessionManager>"
                   "<ovfManager type=\"OvfManager\">OvfManager</ovfManager>"
                   "</returnval></RetrieveServiceContentResponse>"};
}

// A vCenter with one datacenter and one host, host-1, whose machines go into
// group-v3 under the pool resgroup-1; resgroup-in-app lies inside a vApp.
CannedReply PoolsRead(const std::string& request) {
  // The checks run from top to bottom and the first match answers. Kinds of read are told apart by
  // a property path or by the name of a traversal rule in the request.
  if (PoolsRequestHas(request, "<ns1:pathSet>config.product</ns1:pathSet>")) {
    return PropertiesReply("HostSystem", "host-1",
                           Property("config.product", "AboutInfo", std::string(kPoolsAbout)));
  }
  // The inventory is a flat list linked by parent: host-1 lies in domain-s5, that in group-h4,
  // that in datacenter-2. The defaults are read off this chain: the pool resgroup-1 from the
  // compute resource and the folder group-v3 from the datacenter's vmFolder.
  if (PoolsRequestHas(request, "DatacenterToHost")) {
    return PoolsObjectsReply(
        PoolsObject("Folder", "group-d1", PoolsText("name", "Datacenters")) +
        PoolsObject("Datacenter", "datacenter-2",
                    PoolsText("name", "DC") + PoolsReference("parent", "group-d1") +
                        PoolsReference("vmFolder", "group-v3")) +
        PoolsObject("Folder", "group-h4", PoolsText("name", "host") + PoolsReference("parent", "datacenter-2")) +
        PoolsObject("ComputeResource", "domain-s5",
                    PoolsText("name", "esx-1") + PoolsReference("parent", "group-h4") +
                        PoolsReference("resourcePool", "resgroup-1")) +
        PoolsObject("HostSystem", "host-1",
                    PoolsText("name", "esx-1") + PoolsReference("parent", "domain-s5") +
                        Property("runtime.connectionState", "HostSystemConnectionState", "connected") +
                        Property("runtime.inMaintenanceMode", "xsd:boolean", "false")));
  }
  // A vApp opened as one reads its name; only the ids below are vApps.
  for (const char* app : {"resgroup-v20", "resgroup-v8"}) {
    // The "<" after the id ends it, so resgroup-v8 would not also answer for a longer id such as
    // resgroup-v80.
    if (PoolsRequestHas(request, std::string("type=\"VirtualApp\">") + app + "<")) {
      return PropertiesReply("VirtualApp", app, PoolsText("name", "app"));
    }
  }
  // The walk from a pool to its parents. A VirtualApp among the objects is what tells the client
  // that the pool lies inside a vApp, and then no folder may be sent.
  if (PoolsRequestHas(request, "ParentSelectionRule")) {
    if (PoolsRequestHas(request, ">resgroup-in-app<")) {
      return PoolsObjectsReply(PoolsObject("ResourcePool", "resgroup-in-app", "") +
                               PoolsObject("VirtualApp", "resgroup-v9", ""));
    }
    // Any other starting pool, resgroup-5 included, gets the same answer: one plain pool and no
    // vApp.
    return PoolsObjectsReply(PoolsObject("ResourcePool", "resgroup-1", ""));
  }
  // Whatever is not matched above succeeds with no objects. That is how resgroup-7, opened as a
  // vApp, turns out not to be one.
  return PoolsObjectsReply("");
}

// The method names the response element around the new object's reference: "CreateVApp" gives
// CreateVAppResponse with a returnval of the given type.
CannedReply PoolsCreatedReply(const std::string& method, const std::string& type, const std::string& id) {
  return {200, "<" + method + "Response xmlns=\"urn:vim25\"><returnval type=\"" + type + "\">" + id +
                   "</returnval></" + method + "Response>"};
}

// The result is the whole body of the response. An empty string leaves out the returnval, which is
// one of the error cases below.
CannedReply PoolsImportSpecReply(const std::string& result) {
  return {200, "<CreateImportSpecResponse xmlns=\"urn:vim25\">" + result + "</CreateImportSpecResponse>"};
}

// What a host makes of a descriptor with one disk.
const char kPoolsMachineImport[] =
    "<returnval><importSpec xsi:type=\"VirtualMachineImportSpec\"><configSpec><name>appliance</name>"
    "<version>vmx-14</version><guestId>windows9Server64Guest</guestId><files><vmPathName>[ds1]</vmPathName></files>"
    "<numCPUs>2</numCPUs><numCoresPerSocket>1</numCoresPerSocket><memoryMB>2048</memoryMB></configSpec>"
    "<resPoolEntity type=\"ResourcePool\">resgroup-5</resPoolEntity></importSpec>"
    "<fileItem><deviceId>/appliance/VirtualLsiLogicController0:0</deviceId><path>appliance-disk1.vmdk</path>"
    "<size>1048576</size><cimType>17</cimType><create>false</create></fileItem></returnval>";

// The angle brackets and the ampersand show whether the descriptor is escaped when it travels as
// text inside the request.
const char kPoolsDescriptor[] = "<Envelope><VirtualSystem ovf:id=\"a&b\"/></Envelope>";

// One client of host-1 on one session. The replies in server_ answer throughout a test, and a test
// puts a single different reply before them with Queue. The server is declared before the client,
// so it is destroyed after it.
class HostVAppsAndPoolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Property reads go to a function because their answer depends on the request, while the
    // create calls have fixed replies. It is registered before the session opens, so a read made
    // while opening would reach it too.
    server_.Handle("RetrieveProperties", PoolsRead);
    auto session = std::shared_ptr<VixSupp>(OpenSession(server_, std::make_shared<RecordingWaitClock>()));
    // The id has to be the one PoolsRead places in its inventory; the default folder and pool are
    // found by starting from this host.
    client_ = std::make_unique<VixClientImpl>(std::make_shared<FixedSessionProvider>(session), "host-1");
  }

  // Keeps only the two reads that decide where something goes: the inventory walk and the walk up
  // from a pool. Reading a vApp's name or the product does not count. The order of sending is
  // kept, so back() is the latest.
  std::vector<std::string> PlacementReads() const {
    std::vector<std::string> reads;
    for (const std::string& request : server_.RequestsOf("RetrieveProperties")) {
      if (PoolsRequestHas(request, "DatacenterToHost") || PoolsRequestHas(request, "ParentSelectionRule")) {
        reads.push_back(request);
      }
    }
    return reads;
  }

  // CreateVApp answers with resgroup-v20 whatever name is sent, and PoolsRead knows that id as a
  // vApp, so the client can open the object it has just made.
  SoapStandIn server_{SessionReplies({
      {"RetrieveServiceContent", PoolsServiceContent()},
      {"CreateVApp", PoolsCreatedReply("CreateVApp", "VirtualApp", "resgroup-v20")},
      {"CreateResourcePool", PoolsCreatedReply("CreateResourcePool", "ResourcePool", "resgroup-30")},
      {"CreateImportSpec", PoolsImportSpecReply(kPoolsMachineImport)},
  })};
  std::unique_ptr<VixClientImpl> client_;
};

// Each id is defaulted on its own: with only the pool given, the empty folder becomes group-v3 and
// resgroup-5 stays. In the last row the folder group-v7 is given and still must not be sent,
// because the pool's parents include a vApp.
TEST_F(HostVAppsAndPoolsTest, AVAppIsPlacedByTheHostsDefaultsAndTakesNoFolderInsideAVApp) {
  const struct {
    const char* name;
    std::string folderId;
    std::string poolId;
    std::string sentFolder;  // empty: no vmFolder sent
    std::string sentPool;
  } cases[] = {
      {"both given", "group-v7", "resgroup-5", "group-v7", "resgroup-5"},
      {"neither given", "", "", "group-v3", "resgroup-1"},
      {"only the pool given", "", "resgroup-5", "group-v3", "resgroup-5"},
      {"only the folder given", "group-v7", "", "group-v7", "resgroup-1"},
      {"a pool inside a vApp", "group-v7", "resgroup-in-app", "", "resgroup-in-app"},
  };
  VAppConfig config;
  config.annotation = "nightly";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto app = client_->CreateVApp(L"Копии №1", c.folderId, c.poolId, config);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->GetId(), "resgroup-v20");
    // The server and the client are shared by all rows, so the latest request is the one that
    // belongs to this row.
    const std::string request = server_.RequestsOf("CreateVApp").back();
    // A vApp is created on its parent pool, so the pool is the call's _this and not a parameter.
    EXPECT_TRUE(PoolsRequestHas(request, PoolsSentReference("_this", "ResourcePool", c.sentPool))) << request;
    // The name went in as wide text and has to come out as UTF-8. The narrow literal is compared
    // byte by byte, so this source must be compiled with UTF-8 literals.
    EXPECT_TRUE(PoolsRequestHas(request, "<ns1:name>Копии №1</ns1:name>")) << request;
    if (c.sentFolder.empty()) {
      // The bare element name is searched for, so an empty vmFolder element would fail the test as
      // well.
      EXPECT_FALSE(PoolsRequestHas(request, "vmFolder")) << request;
    } else {
      EXPECT_TRUE(PoolsRequestHas(request, PoolsSentReference("vmFolder", "Folder", c.sentFolder))) << request;
    }
    // The vApp question is asked of the pool the vApp goes into.
    const std::vector<std::string> reads = PlacementReads();
    // Calling back() on an empty list is undefined, so the test has to stop here if no placement
    // read was made.
    ASSERT_FALSE(reads.empty());
    // Compared with the pool that was sent, not the one given: with neither id given the question
    // must be about the default resgroup-1.
    EXPECT_TRUE(PoolsRequestHas(reads.back(), "type=\"ResourcePool\">" + c.sentPool + "<")) << reads.back();
  }
}

// A pool's parent is sent as it comes. For the empty parent that means a ResourcePool reference
// without an id, and not the host's resgroup-1 as a vApp would get.
TEST_F(HostVAppsAndPoolsTest, APoolGoesUnderTheParentAsGivenWithoutPlacementReads) {
  const std::vector<std::string> parents = {"resgroup-5", ""};
  for (const std::string& parent : parents) {
    SCOPED_TRACE(parent);
    ResourcePoolConfig config;
    config.cpu.reservation = 500;
    const auto pool = client_->CreateResourcePool(L"Пул", parent, config);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetId(), "resgroup-30");
    const std::string request = server_.RequestsOf("CreateResourcePool").back();
    EXPECT_TRUE(PoolsRequestHas(request, PoolsSentReference("_this", "ResourcePool", parent))) << request;
    EXPECT_TRUE(PoolsRequestHas(request, "<ns1:name>Пул</ns1:name>")) << request;
  }
  // Checked once at the end, so it covers both parents.
  EXPECT_TRUE(PlacementReads().empty());
}

TEST_F(HostVAppsAndPoolsTest, APoolOpensWithoutAskingAndAVAppOnlyWhenItIsOne) {
  // All calls are counted, not only property reads, so a request of any kind made while opening
  // the pool would show.
  const std::size_t before = server_.Calls().size();
  EXPECT_EQ(client_->GetResourcePool("resgroup-7")->GetId(), "resgroup-7");
  EXPECT_EQ(server_.Calls().size(), before);

  // Opening a vApp does ask the server, and the read names the type VirtualApp, so an id of
  // another kind finds nothing.
  EXPECT_EQ(client_->GetVApp("resgroup-v8")->GetId(), "resgroup-v8");
  const std::vector<std::string> reads = server_.RequestsOf("RetrieveProperties");
  ASSERT_FALSE(reads.empty());
  EXPECT_TRUE(PoolsRequestHas(reads.back(), "type=\"VirtualApp\">resgroup-v8<")) << reads.back();
  // The same id that opened as a pool above without a question is refused as a vApp, because
  // PoolsRead has no such object for it.
  EXPECT_EQ(TestSupport::CodeOf([&] { client_->GetVApp("resgroup-7"); }), kNotVAppErrorCode);
}

// Each method meets two faults. DuplicateName has a code of its own, which comes through for both
// methods; InvalidState has none here and ends in the general code of the method that was called.
TEST_F(HostVAppsAndPoolsTest, RefusalsOfTheVAppAndPoolFactoriesPassThrough) {
  const struct {
    const char* method;
    // The detail is the element in the SOAP fault and the fault is the type inside it, for
    // instance DuplicateNameFault around a DuplicateName.
    const char* detail;
    const char* fault;
    std::uint32_t code;
  } cases[] = {
      {"CreateVApp", "DuplicateNameFault", "DuplicateName", kDuplicateNameErrorCode},
      {"CreateVApp", "InvalidStateFault", "InvalidState", kCreateVAppErrorCode},
      {"CreateResourcePool", "DuplicateNameFault", "DuplicateName", kDuplicateNameErrorCode},
      {"CreateResourcePool", "InvalidStateFault", "InvalidState", kCreateResourcePoolErrorCode},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.fault);
    // A single reply is queued for each round, so the refusal is used up by the call below and
    // cannot reach the next row.
    server_.Queue(c.method, {FaultReply(FaultDetail(c.detail, c.fault))});
    const Common::Error error = ErrorOf([&] {
      // The method is a char pointer; without the std::string the comparison would be of addresses
      // and not of text.
      if (std::string(c.method) == "CreateVApp") {
        client_->CreateVApp(L"app", "group-v7", "resgroup-5", {});
      } else {
        client_->CreateResourcePool(L"pool", "resgroup-5", {});
      }
    });
    EXPECT_EQ(error.GetCode(), c.code);
    // The server's fault stays attached as the cause, so InvalidState can still be seen beneath
    // the general code.
    EXPECT_TRUE(IsFaultNamed(error.GetCause(), c.fault));
  }
}

TEST_F(HostVAppsAndPoolsTest, AnImportSpecAsksWithEmptyParametersAndMakesTheTemplate) {
  VMPlacement placement;
  placement.FolderId = "group-v7";
  placement.HostId = "host-1";
  placement.ResourcePoolId = "resgroup-5";
  placement.StorageName = "ds1";
  placement.DatastoreId = "datastore-11";
  const auto machine = client_->CreateVirtualMachineTemplateFromOvf(kPoolsDescriptor, placement);
  ASSERT_NE(machine, nullptr);

  const std::vector<std::string> requests = server_.RequestsOf("CreateImportSpec");
  // An ASSERT, because the next line takes the first element.
  ASSERT_EQ(requests.size(), 1u);
  const std::string& request = requests[0];
  // The literals are wrapped in std::string because a braced list in a range-for needs elements of
  // one type. In the descriptor "<" has to arrive as "&lt;" and "&" as "&amp;", while the quotes
  // stay as they are.
  for (const std::string& part : {
           PoolsSentReference("_this", "OvfManager", "OvfManager"),
           std::string("<ns1:ovfDescriptor>&lt;Envelope&gt;&lt;VirtualSystem ovf:id=\"a&amp;b\"/&gt;"
                       "&lt;/Envelope&gt;</ns1:ovfDescriptor>"),
           PoolsSentReference("resourcePool", "ResourcePool", "resgroup-5"),
           PoolsSentReference("datastore", "Datastore", "datastore-11"),
           std::string("<ns1:cisp><ns1:locale/><ns1:deploymentOption/><ns1:entityName/></ns1:cisp>"),
       }) {
    EXPECT_TRUE(PoolsRequestHas(request, part)) << part << "\n" << request;
  }
  EXPECT_TRUE(PlacementReads().empty()) << "an import takes its placement as given";

  // The template starts from what the host made of the descriptor.
  EXPECT_EQ(machine->GetName(), L"appliance");
  // The memory, the processors, the guest system and the path are those of kPoolsMachineImport;
  // the placement has no such numbers.
  EXPECT_EQ(machine->GetMemoryMB(), 2048u);
  EXPECT_EQ(machine->GetProcessorsCount(), 2u);
  // The host's own name for the guest system is translated, so the expected value goes through the
  // same conversion.
  EXPECT_EQ(machine->GetGuestOsId(), FromNativeGuestOsId("windows9Server64Guest"));
  EXPECT_EQ(machine->GetVmxPath(), "[ds1]");
  // The folder and the host can only come from the placement, since the host's reply names
  // neither.
  EXPECT_EQ(machine->GetParentId(), "group-v7");
  EXPECT_EQ(machine->GetResourcePoolId(), "resgroup-5");
  EXPECT_EQ(machine->GetHostId(), "host-1");

  const auto imported = client_->CreateImportSpec(kPoolsDescriptor, "datastore-11", "resgroup-5");
  // Another call frees the session's replies; the import is on the same
  // session, with no second connection of its own.
  client_->CreateResourcePool(L"after", "resgroup-1", {});
  EXPECT_EQ(server_.RequestsOf("RetrieveServiceContent").size(), 1u);
  // The item is asked for by "disk1", which occurs in its path appliance-disk1.vmdk and not in its
  // deviceId.
  const ns1__OvfFileItem* item = imported->FindFileItem("disk1");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->deviceId, "/appliance/VirtualLsiLogicController0:0");
  // The size is an optional element and therefore a pointer, so it is checked before it is read.
  ASSERT_NE(item->size, nullptr);
  EXPECT_EQ(*item->size, 1048576);
}

// All five rows must give the same code and text; only the cause differs. Where the result lists
// two errors, the first one, InvalidFormat, becomes the cause. The last two rows differ in how far
// the import gets: one has no machine type, the other has the type but no configSpec.
TEST_F(HostVAppsAndPoolsTest, AnImportTheHostCannotMakeIsAValidationError) {
  const struct {
    const char* name;
    CannedReply reply;
    const char* causeFault;  // null: no cause
  } cases[] = {
      {"the call is refused", FaultReply(FaultDetail("InvalidStateFault", "InvalidState")), "InvalidState"},
      {"the result carries an error",
       PoolsImportSpecReply("<returnval><error><fault xsi:type=\"InvalidFormat\"/>"
                       "<localizedMessage>Unsupported hardware family.</localizedMessage></error>"
                       "<error><fault xsi:type=\"InvalidState\"/></error></returnval>"),
       "InvalidFormat"},
      {"no result", PoolsImportSpecReply(""), nullptr},
      {"no machine import", PoolsImportSpecReply("<returnval><importSpec/></returnval>"), nullptr},
      {"an import without configuration",
       PoolsImportSpecReply("<returnval><importSpec xsi:type=\"VirtualMachineImportSpec\"/></returnval>"), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Goes ahead of the fixture's good import for one call only.
    server_.Queue("CreateImportSpec", {c.reply});
    const Common::Error error = ErrorOf([&] { client_->CreateImportSpec(kPoolsDescriptor, "datastore-11", "resgroup-5"); });
    EXPECT_EQ(error.GetCode(), kOvfValidationErrorCode);
    EXPECT_EQ(error.GetText(), L"Failed to validate the OVF descriptor.");
    if (c.causeFault == nullptr) {
      // The server sent no fault in these rows, so the error must not invent a cause.
      EXPECT_FALSE(error.GetCause().IsSet());
    } else {
      EXPECT_TRUE(IsFaultNamed(error.GetCause(), c.causeFault));
    }
  }
  // The template is made only of an import.
  server_.Queue("CreateImportSpec", {PoolsImportSpecReply("")});
  // The reply has no result, so making a template must fail with the same code as asking for the
  // import alone. The empty placement is enough for that.
  EXPECT_EQ(TestSupport::CodeOf([&] { client_->CreateVirtualMachineTemplateFromOvf(kPoolsDescriptor, {}); }),
            kOvfValidationErrorCode);
}

}  // namespace
}  // namespace VsphereTest
