// Datastores against the vSphere simulator's vCenter model: the host's
// datastores with sizes in MiB and the hosts that mount them, a folder
// made, found, refused a second time and deleted, and every datastore path
// the collection reads coming back typed.

#include <gtest/gtest.h>

#include <algorithm>

#include "soapH.h"
#include "support/error_code.h"
#include "support/machine_fixture.h"
#include "vsphere/connection/collector/property_collector.h"
#include "vsphere/client/vix_connection.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/storage/storage_backing.h"
#include "vsphere/storage/vix_storage.h"
#include "vsphere/vcsim_client_test.h"

namespace VsphereTest {
namespace {

// Gives each test the simulator with two ways in: Open for a bare session, and FirstHost for the
// host whose datastores are read. Start has to succeed before either is used.
class DatastoresPeerTest : public VcsimClientTest {
 protected:
  // Hides the base Start, so the tests here all pass the same argument; the call must be qualified
  // to reach the hidden one.
  [[nodiscard]] NetTest::PeerProblem Start() { return VcsimClientTest::Start(true); }
  std::shared_ptr<VirtualWareRaw::VixSupp> Open() {
    auto session = OpenSession();
    session->SetWaitClock(std::make_shared<RecordingWaitClock>());
    return session;
  }
  VirtualWareRaw::HostResource FirstHost() {
    auto connection = Connect();
    std::vector<VirtualWareRaw::HostResource> hosts;
    connection->GetVirtualCenter()->EnumHostResources(hosts);
    // Thrown because the fatal ASSERT macros return void and cannot be used in a function with a
    // result; GoogleTest reports the exception as a failure.
    if (hosts.empty()) throw std::runtime_error("the model has no hosts");
    return hosts.front();
  }
};

TEST_F(DatastoresPeerTest, DatastoresWithSizesFoldersAndFileSearch) {
  ORVA_REQUIRE_PEER(Start());
  const VirtualWareRaw::HostResource host = FirstHost();
  auto session = Open();
  VirtualWareRaw::StorageCollection collection;
  VirtualWareRaw::CollectStorages(session, {7, 0, 0}, host.hostId, host.datacenterId, collection);
  // Fatal, since front() below needs at least one datastore.
  ASSERT_FALSE(collection.storages.empty());
  // The model's datastores are in no cluster.
  EXPECT_TRUE(collection.clusters.empty());
  auto& datastore = *collection.storages.front();
  EXPECT_FALSE(datastore.GetName().empty());
  EXPECT_GT(datastore.GetCapacityMB(), 0u);
  // Equality is allowed: a datastore may be entirely free.
  EXPECT_LE(datastore.GetFreeSpaceMB(), datastore.GetCapacityMB());
  // The simulator's datastores say "OTHER".
  EXPECT_EQ(datastore.GetType(), VirtualWareRaw::DatastoreType::Other);
  // It records a read-write mount for the host that made the datastore only.
  const std::list<std::wstring> mounting = VirtualWareRaw::CollectDatastoreHosts(session, datastore.GetId());
  ASSERT_FALSE(mounting.empty());
  // The id is widened character by character, which gives the same text as long as it is ASCII.
  const bool mounted =
      std::find(mounting.begin(), mounting.end(), std::wstring(host.hostId.begin(), host.hostId.end())) != mounting.end();
  // The expected mode is worked out from the mount list, so the check holds whether or not the
  // first host is the one that made the datastore.
  EXPECT_EQ(datastore.GetAccessMode(), mounted ? VirtualWareRaw::DatastoreAccessMode::ReadWrite
                                               : VirtualWareRaw::DatastoreAccessMode::Unknown);
  EXPECT_TRUE(datastore.IsAccessible());

  // Nothing has made "backups" before, so this one call has to produce both levels.
  datastore.CreateFolder("backups/2024", true);
  try {
    datastore.CreateFolder("backups/2024", false);
    // Reached only when the second creation wrongly succeeds; FAIL returns from the test and
    // throws nothing into the handler below.
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), VirtualWareRaw::kCreateObjectErrorCode);
    // The outer code says which operation failed and the cause says why, so both are checked.
    EXPECT_EQ(error.GetCause().GetCode(), VirtualWareRaw::kAlreadyExistsErrorCode);
    EXPECT_NE(error.GetFullTextUtf8().find("backups/2024"), std::string::npos);
  }
  const std::list<std::string> all = datastore.FindFiles("", {"*"});
  EXPECT_NE(std::find(all.begin(), all.end(), "backups"), all.end());
  // Without patterns the simulator matches nothing.
  EXPECT_TRUE(datastore.FindFiles("", {}).empty());
  // An existing folder without a match gives an empty list, not an error.
  EXPECT_TRUE(datastore.FindFiles("backups", {"*.vmdk"}).empty());
  // Names come back relative to the searched folder: "2024", not "backups/2024".
  EXPECT_EQ(datastore.FindFiles("backups", {"20*"}), std::list<std::string>{"2024"});
  // The folder still holds "2024" here, so the deletion has to cope with a folder that is not
  // empty.
  datastore.DeleteFolder("backups");
  const std::list<std::string> after = datastore.FindFiles("", {"*"});
  EXPECT_EQ(std::find(after.begin(), after.end(), "backups"), after.end());
}

// The host client of the vCenter lists its datastores afresh and hands out
// copies of the last listing; the backing is read once and copied.
TEST_F(DatastoresPeerTest, HostClientListsItsDatastoresAndHandsOutCopies) {
  ORVA_REQUIRE_PEER(Start());
  const VirtualWareRaw::HostResource host = FirstHost();
  auto connection = Connect();
  const auto client = connection->GetVirtualCenter()->GetHostClient(host.hostId);
  std::vector<std::string> ids;
  client->EnumStorages(ids);
  ASSERT_FALSE(ids.empty());
  // Each listing collects afresh.
  const std::size_t afterFirst = peer_.Calls().size();
  std::vector<std::string> again;
  client->EnumStorages(again);
  // The same ids are expected in the same order, as the vectors are compared whole.
  EXPECT_EQ(again, ids);
  // The number of calls the simulator saw is the evidence here: it grows when a listing goes to
  // the server and stands still when an answer comes from memory.
  EXPECT_GT(peer_.Calls().size(), afterFirst);
  const auto storage = client->GetStorageById(ids.front());
  EXPECT_EQ(storage->GetId(), ids.front());
  EXPECT_FALSE(storage->GetName().empty());
  // A look-up does not collect again.
  const std::size_t before = peer_.Calls().size();
  EXPECT_EQ(TestSupport::CodeOf([&] { client->GetStorageById("datastore-none"); }),
            VirtualWareRaw::kPropertyErrorCode);
  EXPECT_EQ(peer_.Calls().size(), before);
  // Starts with a stale entry to show that the listing replaces the vector's contents instead of
  // adding to them.
  std::vector<std::string> clusters{"old"};
  client->EnumStorageClusters(clusters);
  EXPECT_TRUE(clusters.empty());
  EXPECT_EQ(TestSupport::CodeOf([&] { client->GetStorageClusterById("group-p1"); }),
            VirtualWareRaw::kPropertyErrorCode);

  const auto backing = client->GetStorageBacking();
  // Counted after the first GetStorageBacking, which may read from the server; the second one and
  // the look-up on its result must add no call.
  const std::size_t calls = peer_.Calls().size();
  VirtualWareRaw::NasVolumeInfo nas;
  EXPECT_FALSE(client->GetStorageBacking()->GetNasVolume("no such volume", nas));
  EXPECT_EQ(peer_.Calls().size(), calls);
}

TEST_F(DatastoresPeerTest, EveryDatastorePathComesBackTyped) {
  ORVA_REQUIRE_PEER(Start());
  const VirtualWareRaw::HostResource host = FirstHost();
  auto session = Open();
  ns1__ManagedObjectReference hostRef;
  hostRef.type = "HostSystem";
  hostRef.__item = host.hostId;
  const auto* datastores =
      dynamic_cast<ns1__ArrayOfManagedObjectReference*>(session->GetDynamicProperty(hostRef, "datastore"));
  // The null test comes first and covers both a missing value and one of another type, for which
  // dynamic_cast gives null.
  ASSERT_TRUE(datastores != nullptr && !datastores->ManagedObjectReference.empty());
  const ns1__ManagedObjectReference datastore = *datastores->ManagedObjectReference.front();
  EXPECT_NE(dynamic_cast<ns1__DatastoreSummary*>(session->GetDynamicProperty(datastore, "summary")), nullptr);
  const xsd__anyType* info = session->GetDynamicProperty(datastore, "info");
  // This cast also succeeds for classes derived from DatastoreInfo, so it cannot tell them from
  // the base; the soap_type comparison below does.
  ASSERT_NE(dynamic_cast<const ns1__DatastoreInfo*>(info), nullptr);
  // A kind the binding lacks would arrive as the plain base type.
  EXPECT_NE(info->soap_type(), SOAP_TYPE_ns1__DatastoreInfo);
  const auto* mounts = dynamic_cast<ns1__ArrayOfDatastoreHostMount*>(session->GetDynamicProperty(datastore, "host"));
  ASSERT_TRUE(mounts != nullptr && !mounts->DatastoreHostMount.empty());
  // The pointer is null when the mount arrives without its mountInfo element.
  EXPECT_NE(mounts->DatastoreHostMount.front()->mountInfo, nullptr);
  EXPECT_NE(dynamic_cast<ns1__ManagedObjectReference*>(session->GetDynamicProperty(datastore, "browser")), nullptr);
  EXPECT_NE(dynamic_cast<ns1__ManagedObjectReference*>(session->GetDynamicProperty(datastore, "parent")), nullptr);
}

}  // namespace
}  // namespace VsphereTest
