// Which way a template's machine is created, on a stand-in server: CreateVM_Task
// on the folder, CreateChildVM_Task on the pool, or storage DRS on a datastore
// cluster, with what each sends and how each fails.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "soapH.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vm/creation_replies.h"
#include "vsphere/vm/templates/virtual_machine_template.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// Builds the template the tests create from: folder group-v3, pool resgroup-1 and datastore ds1
// are fixed, and callers vary the API major version, the host id and the storage pod. The one SCSI
// disk is added before any creation starts, so the storage placement has a new disk to name.
std::unique_ptr<VixVirtualMachineTemplate> Describe(std::shared_ptr<VixSupp> session, std::int32_t major,
                                                    const std::string& hostId, const std::string& podId) {
  VMCreationDescription description;
  description.Name = L"web01";
  description.MemoryMB = 512;
  description.Placement = {"group-v3", hostId, "resgroup-1", "ds1", "datastore-1", podId};
  auto machine = MakeVirtualMachineTemplate(std::make_shared<FixedSessionProvider>(std::move(session)), {major, 0, 0},
                                            description);
  machine->CreateHardDisk(ControllerType::SCSI, 1024, 0, 0, L"", "", 3, nullptr);
  return machine;
}

// Replies are keyed by method name. With vcenter set, the service content reports a VirtualCenter
// with a storage resource manager, which the datastore cluster tests need. emplace would not
// replace an existing entry, but the map has none under that name yet.
std::map<std::string, CannedReply> CreationReplies(bool vcenter = false) {
  std::map<std::string, CannedReply> replies{{"QueryConfigOption", ConfigOptionReply()},
                                             {"CreateVM_Task", TaskStartedReply("CreateVM_Task")},
                                             {"CreateChildVM_Task", TaskStartedReply("CreateChildVM_Task")}};
  if (vcenter) replies.emplace("RetrieveServiceContent", VCenterServiceContentReply());
  return SessionReplies(std::move(replies));
}

TEST(VmCreationTest, TheWayByApiVersionServerAndPool) {
  // A pool whose disabled list names CreateChildVM_Task and a pool that returns no such property
  // both lead to CreateVM_Task on the folder. A list that is present but empty leads to
  // CreateChildVM_Task.
  const struct {
    const char* name;
    std::int32_t major;
    std::string hostId;
    std::optional<CannedReply> disabledMethods;  // none: not read
    const char* method;
  } cases[] = {
      {"API 3 never asks the pool", 3, "ha-host", std::nullopt, "CreateVM_Task"},
      {"the pool disables child creation", 4, "ha-host",
       DisabledMethodsReply("<string>Destroy_Task</string><string>CreateChildVM_Task</string>"), "CreateVM_Task"},
      {"a standalone host ignores the pod", 5, "ha-host", DisabledMethodsReply(""), "CreateChildVM_Task"},
      {"a pool without the property", 7, "", NoDisabledMethodsReply(), "CreateVM_Task"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SoapStandIn server(CreationReplies());
    std::shared_ptr<VixSupp> session = OpenSession(server, std::make_shared<RecordingWaitClock>());
    // Pool, environment browser and task are all read through RetrieveProperties, so the replies
    // have to be queued in the order the creation asks for them. The disabled methods come first,
    // and are left out for API 3, where an extra reply would shift the later ones.
    std::vector<CannedReply> reads;
    if (c.disabledMethods) reads.push_back(*c.disabledMethods);
    reads.insert(reads.end(), {PoolOwnerReply(), EnvironmentBrowserReply(),
                               TaskDoneReply("ManagedObjectReference", "vm-42")});
    server.Queue("RetrieveProperties", reads);
    // The pod is given in every case, yet no case expects RecommendDatastores, because this
    // session is not with a vCenter.
    auto machine = Describe(session, c.major, c.hostId, "group-p1");

    // The returned id is the task's info.result from the last queued reply.
    EXPECT_EQ(machine->CreateVirtualMachine(), "vm-42");
    std::vector<std::string> expected;
    if (c.disabledMethods) expected.push_back("RetrieveProperties");
    // For API 4 this makes three property reads, QueryConfigOption, CreateVM_Task and one task
    // poll. For API 3 the list starts with two property reads.
    expected.insert(expected.end(), {"RetrieveProperties", "RetrieveProperties", "QueryConfigOption", c.method,
                                     "RetrieveProperties"});
    EXPECT_EQ(CallsAfterLogIn(server), expected);
  }
}

// The creating request as sent: the target objects, and the host only when known.
TEST(VmCreationTest, CreateVmSendsTheFolderPoolAndKnownHost) {
  // The braces hold character pointers, and a string is built from each, so the empty host id can
  // be tested with empty() below.
  for (const std::string hostId : {"ha-host", ""}) {
    SCOPED_TRACE(hostId);
    SoapStandIn server(CreationReplies());
    std::shared_ptr<VixSupp> session = OpenSession(server, std::make_shared<RecordingWaitClock>());
    server.Queue("RetrieveProperties", {PoolOwnerReply(), EnvironmentBrowserReply()});
    // Failing the creating call itself keeps it the last request, so LastRequest() returns its
    // body. A started task would be followed by a poll.
    server.Queue("CreateVM_Task", {FaultReply(FaultDetail("RuntimeFaultFault", "RuntimeFault"))});
    auto machine = Describe(session, 3, hostId, "");
    try {
      machine->CreateVirtualMachine();
      // FAIL returns from the test function, so the second host id is not tried after a missing
      // error.
      FAIL() << "no error";
    } catch (const Common::Error& error) {
      // The server's fault is wrapped: the code is that of the creation, the text names the
      // machine, and the fault stays reachable as the cause.
      EXPECT_EQ(error.GetCode(), kCreateVMErrorCode);
      EXPECT_NE(error.GetText().find(L"'web01'"), std::wstring::npos);
      EXPECT_TRUE(error.GetCause().IsSet());
    }
    const std::string sent = server.LastRequest();
    EXPECT_NE(sent.find("type=\"Folder\">group-v3<"), std::string::npos);
    EXPECT_NE(sent.find("type=\"ResourcePool\">resgroup-1<"), std::string::npos);
    // Both sides are booleans: a HostSystem reference is sent exactly when a host id was given.
    EXPECT_EQ(sent.find("HostSystem") != std::string::npos, !hostId.empty());
    EXPECT_NE(sent.find("<ns1:vmPathName>[ds1]</ns1:vmPathName>"), std::string::npos);
  }
}

// Key and rating are what the tests vary. The remaining elements are constant, so nothing else can
// decide between two recommendations.
std::string Recommendation(const std::string& key, int rating) {
  return "<recommendations><key>" + key + "</key><type>storagePlacement</type><time>2024-01-01T00:00:00Z</time><rating>" +
         std::to_string(rating) + "</rating><reason>r</reason><reasonText>t</reasonText></recommendations>";
}

// An empty inner string gives a well-formed result with neither a recommendation nor a fault,
// which is a case of its own below.
CannedReply PlacementReply(const std::string& inner) {
  return {200, "<RecommendDatastoresResponse xmlns=\"urn:vim25\"><returnval>" + inner +
                   "</returnval></RecommendDatastoresResponse>"};
}

// Opens a vCenter session and queues the two property reads that come before the config options.
// Each test then queues its own placement, apply and task replies. The server is declared before
// the session, so it is built first and destroyed last.
class DatastoreClusterCreationTest : public ::testing::Test {
 protected:
  DatastoreClusterCreationTest() : server_(CreationReplies(true)) {
    session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>());
    server_.Queue("RetrieveProperties", {PoolOwnerReply(), EnvironmentBrowserReply()});
  }
  // Runs one creation that has to fail and returns the error text. Without an error it records a
  // failure and returns an empty text. FAIL could not be used here, since it needs a function
  // returning void.
  std::wstring CreationFailure() {
    try {
      Describe(session_, 7, "", "group-p1")->CreateVirtualMachine();
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), kCreateVMErrorCode);
      return error.GetText();
    }
    ADD_FAILURE() << "no error";
    return {};
  }

  SoapStandIn server_;
  std::shared_ptr<VixSupp> session_;
};

// Ratings 3, 5 and 5 leave r2 and r3 tied at the top. This test follows the whole call sequence,
// and the next one checks which key is applied.
TEST_F(DatastoreClusterCreationTest, TheFirstOfTheBestRatedIsAppliedAndItsMachineReturned) {
  server_.Queue("RecommendDatastores",
                {PlacementReply(Recommendation("r1", 3) + Recommendation("r2", 5) + Recommendation("r3", 5))});
  server_.Queue("ApplyStorageDrsRecommendation_Task", {TaskStartedReply("ApplyStorageDrsRecommendation_Task")});
  // Queued behind the two replies of the constructor, so it answers the third property read, the
  // task poll. The machine id is taken from the vm element inside the result.
  server_.Queue("RetrieveProperties",
                {TaskDoneReply("ApplyStorageRecommendationResult", "<vm type=\"VirtualMachine\">vm-7</vm>")});
  EXPECT_EQ(Describe(session_, 7, "", "group-p1")->CreateVirtualMachine(), "vm-7");
  // Just two property reads come before QueryConfigOption, so the pool's disabled methods are not
  // asked for on this path, although the API version is 7.
  EXPECT_EQ(CallsAfterLogIn(server_),
            (std::vector<std::string>{"RetrieveProperties", "RetrieveProperties", "QueryConfigOption",
                                      "RecommendDatastores", "ApplyStorageDrsRecommendation_Task",
                                      "RetrieveProperties"}));
}

TEST_F(DatastoreClusterCreationTest, ThePlacementRequestAndTheAppliedKey) {
  server_.Queue("RecommendDatastores",
                {PlacementReply(Recommendation("r1", 3) + Recommendation("r2", 5) + Recommendation("r3", 5))});
  // The fault at the apply call leaves that request as the last one sent, where the chosen key can
  // be read. It is r2, the first of the two rated 5.
  server_.Queue("ApplyStorageDrsRecommendation_Task", {FaultReply(FaultDetail("RuntimeFaultFault", "RuntimeFault"))});
  CreationFailure();
  EXPECT_NE(server_.LastRequest().find("<ns1:key>r2</ns1:key>"), std::string::npos) << server_.LastRequest();
}

// The placement carries the pod, the host reference even without an id, and
// one locator per new disk by its temporary key.
TEST_F(DatastoreClusterCreationTest, ThePlacementNamesThePodAndTheNewDisks) {
  server_.Queue("RecommendDatastores", {FaultReply(FaultDetail("RuntimeFaultFault", "RuntimeFault"))});
  CreationFailure();
  const std::string sent = server_.LastRequest();
  EXPECT_NE(sent.find("<ns1:type>create</ns1:type>"), std::string::npos);
  // The searched text runs from the pod straight into the disk locator, so it also fixes their
  // order. The disk has no device key from the server yet and goes by -2000.
  EXPECT_NE(sent.find("type=\"StoragePod\">group-p1</ns1:storagePod><ns1:disk><ns1:diskId>-2000</ns1:diskId>"), std::string::npos) << sent;
  // Unlike the CreateVM_Task request, which leaves out an unknown host, the placement carries an
  // empty reference.
  EXPECT_NE(sent.find("type=\"HostSystem\"/>"), std::string::npos);
  EXPECT_NE(sent.find(">StorageResourceManager<"), std::string::npos);
}

TEST_F(DatastoreClusterCreationTest, NoRecommendationOrAFaultEndTheCreation) {
  server_.Queue("RecommendDatastores", {PlacementReply("")});
  EXPECT_NE(CreationFailure().find(L"Failed to get the recommended datastore."), std::wstring::npos);
  // The second creation reads the pool and its environment browser again, and the constructor
  // queued replies for one run.
  server_.Queue("RetrieveProperties", {PoolOwnerReply(), EnvironmentBrowserReply()});
  // A result without recommendations can still carry a fault, and its reason then has to reach the
  // error text.
  server_.Queue("RecommendDatastores", {PlacementReply("<drsFault><reason>No space left</reason></drsFault>")});
  EXPECT_NE(CreationFailure().find(L"No space left"), std::wstring::npos);
}

}  // namespace
}  // namespace VsphereTest
