// The host client's machine creation against a stand-in host that answers
// each property read from what it asks: where the template is placed, the
// datastore cluster found by the datastore's name and the storage DRS road
// it leads to, the guest kinds old servers get, and the created machine kept
// in the client's cache.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vm/creation_replies.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

bool CreationRequestHas(const std::string& request, const std::string& part) {
  return request.find(part) != std::string::npos;
}

// Matches the whole pathSet element, so a path is not taken for a longer one that merely contains
// it: "owner" does not match "owner.name".
bool AsksFor(const std::string& request, const std::string& path) {
  return CreationRequestHas(request, "<ns1:pathSet>" + path + "</ns1:pathSet>");
}

// One object of a property reply; the sets are its properties joined together, and may be empty
// when only the object's type and id matter.
std::string CreationObject(const std::string& type, const std::string& id, const std::string& sets) {
  return "<returnval><obj type=\"" + type + "\">" + id + "</obj>" + sets + "</returnval>";
}

// An empty text gives a valid reply without objects, which means nothing was found and is not an
// error.
CannedReply CreationObjectsReply(const std::string& objects) {
  return {200, "<RetrievePropertiesResponse xmlns=\"urn:vim25\">" + objects + "</RetrievePropertiesResponse>"};
}

// Shared by the service content and the host's config.product, so that both report the same API
// version.
std::string CreationAbout(const std::string& apiType, const std::string& apiVersion) {
  const std::string version = "<version>" + apiVersion + "</version><build>1</build>";
  return "<name>Stand-in</name><fullName>Stand-in " + apiType + "</fullName><vendor>Test</vendor>" + version +
         "<apiType>" + apiType + "</apiType><apiVersion>" + apiVersion + "</apiVersion>";
}

// The storage resource manager has to be named here, since the storage DRS calls are addressed to
// it.
CannedReply CreationServiceContent(const std::string& apiType, const std::string& apiVersion) {
  const std::string about = "<about>" + CreationAbout(apiType, apiVersion) + "</about>";
  return {200,
          "<RetrieveServiceContentResponse xmlns=\"urn:vim25\"><returnval>"
          "<rootFolder type=\"Folder\">group-d1</rootFolder>"
          "<propertyCollector type=\"PropertyCollector\">propertyCollector</propertyCollector>" +
              about +
              "<sessionManager type=\"SessionManager\">SessionManager</sessionManager>"
              "<storageResourceManager type=\"StorageResourceManager\">StorageResourceManager</storageResourceManager>"
              "</returnval></RetrieveServiceContentResponse>"};
}

std::string CreationReference(const std::string& name, const std::string& id) {
  return Property(name, "ManagedObjectReference", id);
}

std::string CreationText(const std::string& name, const std::string& value) {
  return Property(name, "xsd:string", value);
}

// One datacenter with one standalone host, host-1, whose pool is resgroup-1
// and whose machines go into group-v3.
std::string StandInHostResources() {
  // The parent references form the chain the client can follow: host-1, domain-s5, group-h4,
  // datacenter-2, group-d1. The pool comes from the compute resource and the machine folder from
  // the datacenter.
  return CreationObject("Folder", "group-d1", CreationText("name", "Datacenters")) +
         CreationObject("Datacenter", "datacenter-2",
                        CreationText("name", "DC") + CreationReference("parent", "group-d1") +
                            CreationReference("vmFolder", "group-v3")) +
         CreationObject("Folder", "group-h4",
                        CreationText("name", "host") + CreationReference("parent", "datacenter-2")) +
         CreationObject("ComputeResource", "domain-s5",
                        CreationText("name", "esx-1") + CreationReference("parent", "group-h4") +
                            CreationReference("resourcePool", "resgroup-1")) +
         CreationObject("HostSystem", "host-1",
                        CreationText("name", "esx-1") + CreationReference("parent", "domain-s5") +
                            Property("runtime.connectionState", "HostSystemConnectionState", "connected") +
                            Property("runtime.inMaintenanceMode", "xsd:boolean", "false"));
}

// The datastore ds1 and the datastore cluster pod-a (group-p1) holding it.
std::string StandInStorages() {
  // Datastore and cluster have different names, so a storage name of "ds1" or "pod-a" tells which
  // of them was meant. Each has 10 GiB, of which 1 GiB is free.
  return CreationObject("Datastore", "datastore-1",
                        Property("summary", "DatastoreSummary",
                                 "<name>ds1</name><url>ds:///vmfs/ds1/</url><capacity>10737418240</capacity>"
                                 "<freeSpace>1073741824</freeSpace><accessible>true</accessible><type>VMFS</type>")) +
         CreationObject(
             "StoragePod", "group-p1",
             Property("summary", "StoragePodSummary",
                      "<name>pod-a</name><capacity>10737418240</capacity><freeSpace>1073741824</freeSpace>") +
                 Property("childEntity", "ArrayOfManagedObjectReference",
                          "<ManagedObjectReference type=\"Datastore\">datastore-1</ManagedObjectReference>"));
}

// Only the key and the rating differ between recommendations, so the rating alone can decide which
// one is chosen.
std::string CreationRecommendation(const std::string& key, int rating) {
  return "<recommendations><key>" + key +
         "</key><type>storagePlacement</type><time>2024-01-01T00:00:00Z</time>"
         "<rating>" +
         std::to_string(rating) + "</rating><reason>r</reason><reasonText>t</reasonText></recommendations>";
}

// A host with state of its own: the server's API version, the pools that lie
// in a vApp and the machine its creations make.
struct StandInCreationHost {
  // Decides three things when the server is opened: the API type it reports, the id of the
  // client's host and, with the version, whether storage DRS can be used.
  bool vcenter = false;
  std::string apiVersion = "7.0.1.0";
  std::vector<std::string> poolsInVApp;
  // Kept in lower case; the cache test asks for it in upper case.
  std::string machineUuid = "4211aabb-ccdd-eeff-0011-223344556677";

  // Tells reads apart by a property path, an object id or the name of a selection in the request.
  // The first match wins, so a new kind of read has to be placed with the earlier tests in mind.
  CannedReply Read(const std::string& request) const {
    if (AsksFor(request, "config.product")) {
      return PropertiesReply("HostSystem", "host-1",
                             Property("config.product", "AboutInfo", CreationAbout("HostAgent", apiVersion)));
    }
    // The closing bracket after the id keeps longer ids such as vm-420 from matching.
    if (CreationRequestHas(request, "type=\"VirtualMachine\">vm-42<")) {
      return PropertiesReply("VirtualMachine", "vm-42",
                             CreationText("config.name", "web01") + CreationText("config.uuid", machineUuid) +
                                 CreationText("config.version", "vmx-13"));
    }
    if (CreationRequestHas(request, "DatacenterToHost")) return CreationObjectsReply(StandInHostResources());
    if (CreationRequestHas(request, "ParentSelectionRule")) return ParentsOf(request);
    if (CreationRequestHas(request, "TraverseToStorage")) return CreationObjectsReply(StandInStorages());
    if (AsksFor(request, "disabledMethod")) return DisabledMethodsReply("");
    if (AsksFor(request, "owner")) return PoolOwnerReply();
    if (AsksFor(request, "environmentBrowser")) return EnvironmentBrowserReply();
    // Both tasks end with vm-42, but in different shapes: applying a recommendation returns a
    // result object with the machine inside, while a creation returns the reference itself.
    if (AsksFor(request, "info.state")) {
      return CreationRequestHas(request, ">task-apply<")
                 ? TaskDoneReply("ApplyStorageRecommendationResult", "<vm type=\"VirtualMachine\">vm-42</vm>")
                 : TaskDoneReply("ManagedObjectReference", "vm-42");
    }
    // Any other read finds nothing. This includes a listing of machines, on which the two cache
    // tests rely.
    return CreationObjectsReply("");
  }

  // The pool of the request, and a vApp above it when it is listed.
  CannedReply ParentsOf(const std::string& request) const {
    // The id is compared with its brackets, so it must match in full. A pool not listed gets
    // resgroup-1 whatever its own id; what counts is that no vApp is in the reply.
    for (const std::string& pool : poolsInVApp) {
      if (CreationRequestHas(request, ">" + pool + "<")) {
        return CreationObjectsReply(CreationObject("ResourcePool", pool, "") +
                                    CreationObject("VirtualApp", "resgroup-v9", ""));
      }
    }
    return CreationObjectsReply(CreationObject("ResourcePool", "resgroup-1", ""));
  }
};

class HostMachineCreationTest : public ::testing::Test {
 protected:
  // Can be called several times in one test, each time replacing the server and the client;
  // requests recorded by the earlier server are lost.
  void Open(const StandInCreationHost& host) {
    client_.reset();  // its session logs out of the server it was made on
    const std::string apiType = host.vcenter ? "VirtualCenter" : "HostAgent";
    server_ = std::make_unique<SoapStandIn>(SessionReplies({
        {"RetrieveServiceContent", CreationServiceContent(apiType, host.apiVersion)},
        {"QueryConfigOption", ConfigOptionReply()},
        {"CreateVM_Task", TaskStartedReply("CreateVM_Task")},
        {"CreateChildVM_Task", TaskStartedReply("CreateChildVM_Task")},
        {"RecommendDatastores",
         {200, "<RecommendDatastoresResponse xmlns=\"urn:vim25\"><returnval>" + CreationRecommendation("r1", 3) +
                   CreationRecommendation("r2", 5) + "</returnval></RecommendDatastoresResponse>"}},
        {"ApplyStorageDrsRecommendation_Task",
         {200,
          "<ApplyStorageDrsRecommendation_TaskResponse xmlns=\"urn:vim25\"><returnval type=\"Task\">"
          "task-apply</returnval></ApplyStorageDrsRecommendation_TaskResponse>"}},
    }));
    // The handler holds its own copy of the host, so later changes to the caller's struct have no
    // effect until it is opened again. It is installed before the log-in, so it covers reads made
    // from then on.
    server_->Handle("RetrieveProperties", [host](const std::string& request) { return host.Read(request); });
    auto session = std::shared_ptr<VixSupp>(OpenSession(*server_, std::make_shared<RecordingWaitClock>()));
    client_ = std::make_unique<VixClientImpl>(std::make_shared<FixedSessionProvider>(session),
                                              host.vcenter ? "host-1" : "ha-host");
  }

  // The property reads and calls since the client was made.
  std::vector<std::string> Calls() const { return CallsAfterLogIn(*server_); }

  // Declared before the client so that it is destroyed after it, in keeping with the order used
  // when reopening.
  std::unique_ptr<SoapStandIn> server_;
  std::unique_ptr<VixClientImpl> client_;
};

// The name matters beyond the request: the failure test looks for it in the error text.
VMCreationDescription StandInDescribed(VMPlacement placement, GuestOsType guest = GuestOsType::Unknown) {
  VMCreationDescription description;
  description.Name = L"web01";
  description.GuestOsId = guest;
  description.MemoryMB = 512;
  description.Placement = std::move(placement);
  return description;
}

TEST_F(HostMachineCreationTest, PlacementTakesTheHostsDefaultsAndNoFolderForAPoolInAVApp) {
  // An empty id is replaced by the host's default, each on its own. A pool in a vApp ends with an
  // empty folder even when one was given, because such a machine belongs to the vApp and not to a
  // folder.
  const struct {
    const char* name;
    std::string folderId;
    std::string poolId;
    std::string expectedFolderId;
    std::string expectedPoolId;
  } cases[] = {
      {"both given", "group-v7", "resgroup-5", "group-v7", "resgroup-5"},
      {"neither given", "", "", "ha-folder-vm", "ha-root-pool"},
      {"only the folder given", "group-v7", "", "group-v7", "ha-root-pool"},
      {"a pool inside a vApp", "", "resgroup-in-app", "", "resgroup-in-app"},
      {"a vApp's pool keeps no given folder", "group-v7", "resgroup-in-app", "", "resgroup-in-app"},
  };
  StandInCreationHost host;
  host.poolsInVApp = {"resgroup-in-app"};
  Open(host);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The description names another host on purpose; the template must still carry the client's
    // own.
    auto machine =
        client_->CreateVirtualMachineTemplate(StandInDescribed({c.folderId, "other-host", c.poolId, "ds1", "", ""}));
    EXPECT_EQ(machine->GetParentId(), c.expectedFolderId);
    EXPECT_EQ(machine->GetResourcePoolId(), c.expectedPoolId);
    EXPECT_EQ(machine->GetHostId(), "ha-host") << "the machine goes to the client's host";
    // At this point the path holds the datastore alone, without a directory or a file name.
    EXPECT_EQ(machine->GetVmxPath(), "[ds1]");
    // The vApp question is asked of the resolved pool.
    const std::vector<std::string> reads = server_->RequestsOf("RetrieveProperties");
    // All cases share one server and its requests pile up, so the search runs from the end to find
    // the parent read of the current case.
    const auto chain = std::find_if(reads.rbegin(), reads.rend(),
                                    [](const std::string& r) { return CreationRequestHas(r, "ParentSelectionRule"); });
    ASSERT_NE(chain, reads.rend());
    EXPECT_TRUE(CreationRequestHas(*chain, "type=\"ResourcePool\">" + c.expectedPoolId + "<")) << *chain;
  }
}

TEST_F(HostMachineCreationTest, ServersBeforeApi4GetWindowsServer2008ForWindows7) {
  // The guest kinds are handled as plain numbers here, which lets the table and the trace message
  // use them directly.
  const auto guest = [](int value) { return static_cast<GuestOsType>(value); };
  // Below API 4, 60 becomes 32 and 61 becomes 33, while the neighbour 59 stays as it is. Version
  // 4.0 is the first to keep 60 and 61.
  const struct {
    const char* apiVersion;
    int given;
    int expected;
  } cases[] = {
      {"3.5", 60, 32}, {"3.5", 61, 33}, {"3.5", 59, 59},     {"2.0", 61, 33},
      {"4.0", 60, 60}, {"4.0", 61, 61}, {"7.0.3.0", 61, 61},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.apiVersion) + " " + std::to_string(c.given));
    StandInCreationHost host;
    host.apiVersion = c.apiVersion;
    // The version is part of the server, so each case needs a server and a client of its own.
    Open(host);
    auto machine = client_->CreateVirtualMachineTemplate(
        StandInDescribed({"ha-folder-vm", "", "ha-root-pool", "ds1", "", ""}, guest(c.given)));
    EXPECT_EQ(machine->GetGuestOsId(), guest(c.expected));
  }

  // What an old server is sent.
  StandInCreationHost old;
  // The template cases show the kind held by the object; this creation shows that the replacement
  // also reaches the request, where 61 has become 33 and is sent as winLonghorn64Guest.
  old.apiVersion = "3.5";
  Open(old);
  client_->CreateVirtualMachine(StandInDescribed({"ha-folder-vm", "", "ha-root-pool", "ds1", "", ""}, guest(61)));
  // The other tests, on API 7, see the machine created by CreateChildVM_Task on the pool; here it
  // is CreateVM_Task on the folder.
  const std::vector<std::string> creations = server_->RequestsOf("CreateVM_Task");
  ASSERT_EQ(creations.size(), 1u) << "API 3 creates in the folder";
  EXPECT_TRUE(CreationRequestHas(creations[0], "<ns1:guestId>winLonghorn64Guest</ns1:guestId>")) << creations[0];
}

// On a vCenter of API 5 or later a datastore cluster places the machine by
// storage DRS: one named like the datastore when the description names none.
TEST_F(HostMachineCreationTest, ADatastoreClusterFoundByNameOrGivenLeadsToStorageDrs) {
  const struct {
    const char* name;
    std::string storageName;
    std::string podId;
    std::string expectedPodId;  // empty: no storage DRS
    bool looksUpClusters;
  } cases[] = {
      {"the datastore is a cluster's name", "pod-a", "", "group-p1", true},
      {"a plain datastore", "ds1", "", "", true},
      {"a given cluster is kept", "pod-a", "group-p7", "group-p7", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StandInCreationHost host;
    host.vcenter = true;
    Open(host);
    const auto machine =
        client_->CreateVirtualMachine(StandInDescribed({"group-v3", "", "resgroup-1", c.storageName, "", c.podId}));
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->GetId(), "vm-42");

    const std::vector<std::string> reads = server_->RequestsOf("RetrieveProperties");
    // A read with this traversal is the sign that the client went through the storages; a cluster
    // given by id must not cause one.
    EXPECT_EQ(std::any_of(reads.begin(), reads.end(),
                          [](const std::string& r) { return CreationRequestHas(r, "TraverseToStorage"); }),
              c.looksUpClusters);
    const std::vector<std::string> placements = server_->RequestsOf("RecommendDatastores");
    // Without a cluster the machine is created directly in the pool, and the storage DRS checks
    // below do not apply.
    if (c.expectedPodId.empty()) {
      EXPECT_TRUE(placements.empty());
      EXPECT_EQ(server_->RequestsOf("CreateChildVM_Task").size(), 1u);
      continue;
    }
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_TRUE(CreationRequestHas(placements[0], "type=\"StoragePod\">" + c.expectedPodId + "</ns1:storagePod>"))
        << placements[0];
    // The description leaves the host empty, so host-1 can only be the client's own host.
    EXPECT_TRUE(CreationRequestHas(placements[0], "type=\"HostSystem\">host-1<"));
    EXPECT_TRUE(CreationRequestHas(placements[0], "type=\"Folder\">group-v3<"));
    const std::vector<std::string> applied = server_->RequestsOf("ApplyStorageDrsRecommendation_Task");
    ASSERT_EQ(applied.size(), 1u);
    // The reply rates r1 with 3 and r2 with 5. The better one comes second, so taking the first
    // would fail here.
    EXPECT_TRUE(CreationRequestHas(applied[0], "<ns1:key>r2</ns1:key>")) << "the best rated";
    // Applying the recommendation creates the machine by itself; a direct creation in addition
    // would make a second one.
    EXPECT_TRUE(server_->RequestsOf("CreateVM_Task").empty());
    EXPECT_TRUE(server_->RequestsOf("CreateChildVM_Task").empty());
  }
}

TEST_F(HostMachineCreationTest, TheCreatedMachineIsCachedAndHandedOutAsCopies) {
  StandInCreationHost host;
  Open(host);
  const auto created = client_->CreateVirtualMachine(StandInDescribed({"", "", "", "ds1", "", ""}));
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->GetId(), "vm-42");
  EXPECT_EQ(server_->RequestsOf("CreateChildVM_Task").size(), 1u);
  // No pool was given, so the request shows that the default was resolved before the creation was
  // sent.
  EXPECT_TRUE(CreationRequestHas(server_->RequestsOf("CreateChildVM_Task")[0], "type=\"ResourcePool\">ha-root-pool<"));

  // The stand-in lists no machines: only the cache can answer.
  const auto found = client_->FindVirtualMachineByUuid("4211AABB-CCDD-EEFF-0011-223344556677");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetId(), "vm-42");
  // Each look-up hands out an object of its own, so what a caller does to one does not reach
  // another caller or the cache.
  EXPECT_NE(found.get(), created.get());
  const auto again = client_->GetVirtualMachine("vm-42");
  EXPECT_NE(again.get(), found.get());
}

TEST_F(HostMachineCreationTest, AFailedCreationLeavesNothingInTheCache) {
  StandInCreationHost host;
  Open(host);
  // A queued reply goes before the default one, so this single creation is refused by the server.
  server_->Queue("CreateChildVM_Task", {FaultReply(FaultDetail("RuntimeFaultFault", "RuntimeFault"))});
  try {
    client_->CreateVirtualMachine(StandInDescribed({"", "", "", "ds1", "", ""}));
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kCreateVMErrorCode);
    EXPECT_NE(error.GetText().find(L"'web01'"), std::wstring::npos);
    // The server's fault is kept beneath the client's own error, so the reason for the refusal is
    // not lost.
    EXPECT_TRUE(error.GetCause().IsSet());
  }
  EXPECT_EQ(client_->FindVirtualMachineByUuid("4211aabb-ccdd-eeff-0011-223344556677"), nullptr);
}

}  // namespace
}  // namespace VsphereTest
