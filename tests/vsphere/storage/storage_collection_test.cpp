// The datastore collection against the stand-in: what is asked per API
// version, sizes in MiB, access modes per host, clusters, and the answers
// that are left out or end the collection.

#include <gtest/gtest.h>

#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/storage/vix_storage.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::DatastoreAccessMode;
using VirtualWareRaw::DatastoreMaintenanceMode;
using VirtualWareRaw::DatastoreType;

// The capacity of 10737418240 bytes is exactly 10240 MiB, and the free space is one byte short of
// 1 MiB, so a size that rounds up or to the nearest would show. The text in more goes in behind
// the type as raw elements, which is how a test adds optional values such as uncommitted.
std::string Summary(const std::string& name, const std::string& type, const std::string& more = "") {
  return Property("summary", "DatastoreSummary",
                  "<name>" + name + "</name><url>ds:///vmfs/" + name + "/</url><capacity>10737418240</capacity>"
                  "<freeSpace>1048575</freeSpace><accessible>true</accessible><type>" + type + "</type>" + more);
}

// The maximum file size is expected back in bytes, unlike the capacity and free space, which come
// back in MiB. The kind does not decide a datastore's type: the summary's type text does.
std::string Info(const std::string& kind = "VmfsDatastoreInfo") {
  return Property("info", kind, "<name>x</name><url>u</url><freeSpace>0</freeSpace><maxFileSize>68719476736</maxFileSize>");
}

std::string Mounts(const std::string& mounts) { return Property("host", "ArrayOfDatastoreHostMount", mounts); }

// One entry of a datastore's host list. Collect asks on behalf of host-1, so an entry with another
// key must not influence the access mode.
std::string Mount(const std::string& host, const std::string& mode) {
  return "<DatastoreHostMount><key type=\"HostSystem\">" + host + "</key><mountInfo><accessMode>" + mode +
         "</accessMode></mountInfo></DatastoreHostMount>";
}

// The sets are property sets already rendered and joined by the caller. An empty string gives an
// object that has a type and an id but no properties.
std::string Object(const std::string& type, const std::string& id, const std::string& sets) {
  return "<returnval><obj type=\"" + type + "\">" + id + "</obj>" + sets + "</returnval>";
}

CannedReply Objects(const std::string& objects) {
  return {200, "<RetrievePropertiesResponse xmlns=\"urn:vim25\">" + objects + "</RetrievePropertiesResponse>"};
}

class StorageCollectionTest : public ::testing::Test {
 protected:
  void SetUp() override { session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>()); }

  // The reply has to be queued before the collection runs, because the call takes it as its
  // answer. The major number alone varies between tests, and host-1 is the host whose mounts give
  // the access mode.
  VirtualWareRaw::StorageCollection Collect(std::int32_t major, const std::string& objects) {
    server_.Queue("RetrieveProperties", {Objects(objects)});
    VirtualWareRaw::StorageCollection collection;
    VirtualWareRaw::CollectStorages(session_, {major, 0, 0}, "host-1", "datacenter-2", collection);
    return collection;
  }

  SoapStandIn server_{SessionReplies()};
  std::shared_ptr<VirtualWareRaw::VixSupp> session_;
};

TEST_F(StorageCollectionTest, RequestFollowsTheApiVersion) {
  struct Case {
    std::int32_t major;
    bool clusterRule;
    bool podProperties;
  };
  // The three versions sit on both sides of each boundary: the cluster rule starts with 4 and the
  // pod properties with 5, so 4 is the case that has one without the other. The empty object list
  // is enough, as only the request matters here.
  for (const Case& c : {Case{3, false, false}, Case{4, true, false}, Case{5, true, true}}) {
    Collect(c.major, "");
    const std::string request = server_.LastRequest();
    EXPECT_NE(request.find("TraverseToStorage"), std::string::npos) << c.major;
    EXPECT_EQ(request.find("TraverseToStorageCluster") != std::string::npos, c.clusterRule) << c.major;
    EXPECT_EQ(request.find("StoragePod") != std::string::npos, c.podProperties) << c.major;
  }
}

// One reply mixes two datastores, a folder and two pods. Five objects go in and two storages and
// two clusters come out, so the folder is dropped without an error, and both lists keep the order
// of the reply.
TEST_F(StorageCollectionTest, DatastoresAndClustersWithTheirValues) {
  const auto collection = Collect(
      5, Object("Datastore", "datastore-1",
                Summary("ds1", "vsanD", "<uncommitted>3145728</uncommitted><maintenanceMode>inMaintenance</maintenanceMode>") +
                    Info() + Mounts(Mount("host-9", "readWrite") + Mount("host-1", "readOnly") +
                                    Mount("host-1", "readWrite"))) +
             Object("Datastore", "datastore-2", Summary("ds2", "PMEM") + Info("NasDatastoreInfo")) +
             Object("Folder", "group-s1", "") +
             Object("StoragePod", "group-p1",
                    Property("summary", "StoragePodSummary",
                             "<name>pod</name><capacity>10737418240</capacity><freeSpace>2097152</freeSpace>") +
                        Property("podStorageDrsEntry.storageDrsConfig.podConfig.enabled", "xsd:boolean", "true") +
                        Property("childEntity", "ArrayOfManagedObjectReference",
                                 "<ManagedObjectReference type=\"Datastore\">datastore-1</ManagedObjectReference>"
                                 "<ManagedObjectReference type=\"Datastore\">datastore-7</ManagedObjectReference>")) +
             Object("StoragePod", "group-p2", ""));
  // Fatal on purpose, since the lines below index the list and would read past its end if a
  // datastore were missing.
  ASSERT_EQ(collection.storages.size(), 2u);
  auto& first = *collection.storages[0];
  EXPECT_EQ(first.GetId(), "datastore-1");
  EXPECT_EQ(first.GetName(), "ds1");
  EXPECT_EQ(first.GetCapacityMB(), 10240u);
  EXPECT_EQ(first.GetFreeSpaceMB(), 0u);  // 1,048,575 bytes round down
  // 3145728 bytes divided by 1048576 is 3.
  EXPECT_EQ(first.GetUncommittedMB(), 3u);
  EXPECT_EQ(first.GetMaxFileSize(), 68719476736u);
  EXPECT_EQ(first.GetType(), DatastoreType::Vsan);
  EXPECT_EQ(first.GetMaintenanceMode(), DatastoreMaintenanceMode::InMaintenance);
  // The collecting host's first mount counts.
  EXPECT_EQ(first.GetAccessMode(), DatastoreAccessMode::ReadOnly);
  EXPECT_TRUE(first.IsAccessible());
  auto& second = *collection.storages[1];
  // The info of this datastore is a NasDatastoreInfo, yet the summary says PMEM and the summary
  // wins.
  EXPECT_EQ(second.GetType(), DatastoreType::Pmem);
  // This summary has neither uncommitted space nor a maintenance mode and the object has no host
  // list, so the three values checked here are the defaults: 0, Normal and Unknown.
  EXPECT_EQ(second.GetUncommittedMB(), 0u);
  EXPECT_EQ(second.GetMaintenanceMode(), DatastoreMaintenanceMode::Normal);
  EXPECT_EQ(second.GetAccessMode(), DatastoreAccessMode::Unknown);
  EXPECT_EQ(second.Clone()->GetName(), "ds2");

  ASSERT_EQ(collection.clusters.size(), 2u);
  auto& pod = *collection.clusters[0];
  EXPECT_EQ(pod.GetId(), "group-p1");
  EXPECT_EQ(pod.GetName(), "pod");
  EXPECT_EQ(pod.GetCapacityMB(), 10240u);
  EXPECT_EQ(pod.GetFreeSpaceMB(), 2u);
  EXPECT_TRUE(pod.IsStorageDrsEnabled());
  // The stale entry shows that GetStorageIds replaces what the list held instead of adding to it.
  // The id datastore-7 belongs to no collected datastore but is still returned, so the ids come
  // from childEntity without being matched against the storages.
  std::list<std::string> ids{"stale"};
  pod.GetStorageIds(ids);
  EXPECT_EQ(ids, (std::list<std::string>{"datastore-1", "datastore-7"}));
  // A cluster without properties is still reported, with defaults.
  EXPECT_EQ(collection.clusters[1]->GetName(), "");
  EXPECT_FALSE(collection.clusters[1]->IsStorageDrsEnabled());
}

// The first datastore lacks the info, the second the summary, and only the third has both. The
// incomplete ones are skipped and the collection goes on to the next object.
TEST_F(StorageCollectionTest, DatastoresWithoutSummaryOrInfoAreLeftOut) {
  const auto collection = Collect(5, Object("Datastore", "datastore-1", Summary("ds1", "VMFS")) +
                                         Object("Datastore", "datastore-2", Info()) +
                                         Object("Datastore", "datastore-3", Summary("ds3", "NFS") + Info()));
  ASSERT_EQ(collection.storages.size(), 1u);
  EXPECT_EQ(collection.storages[0]->GetType(), DatastoreType::Nas);
}

TEST_F(StorageCollectionTest, TheHostsMountWithoutMountInformationIsPassedOver) {
  // An entry for the right host that has no mountInfo. In the first datastore the search must go
  // on to the next host-1 entry and find readOnly; in the second there is no other entry, so the
  // mode stays Unknown while the datastore itself is kept.
  const std::string bare = "<DatastoreHostMount><key type=\"HostSystem\">host-1</key></DatastoreHostMount>";
  const auto collection =
      Collect(5, Object("Datastore", "datastore-1",
                        Summary("ds1", "VMFS") + Info() + Mounts(bare + Mount("host-1", "readOnly"))) +
                     Object("Datastore", "datastore-2", Summary("ds2", "VMFS") + Info() + Mounts(bare)));
  ASSERT_EQ(collection.storages.size(), 2u);
  EXPECT_EQ(collection.storages[0]->GetAccessMode(), DatastoreAccessMode::ReadOnly);
  EXPECT_EQ(collection.storages[1]->GetAccessMode(), DatastoreAccessMode::Unknown);
}

// The collection already holds ds1 when the second run fails. Type names are compared with their
// case, so "vmfs" is unknown although "VMFS" is valid.
TEST_F(StorageCollectionTest, AnUnknownTypeEndsTheCollectionAndKeepsThePreviousOne) {
  VirtualWareRaw::StorageCollection collection = Collect(5, Object("Datastore", "datastore-1", Summary("ds1", "VMFS") + Info()));
  // The valid ds2 comes before the failing ds3, so a result filled in place while reading would
  // show up as a changed list below.
  const std::string objects = Object("Datastore", "datastore-2", Summary("ds2", "NFS") + Info()) +
                              Object("Datastore", "datastore-3", Summary("ds3", "vmfs") + Info());
  server_.Queue("RetrieveProperties", {Objects(objects)});
  try {
    VirtualWareRaw::CollectStorages(session_, {5, 0, 0}, "host-1", "datacenter-2", collection);
    // FAIL returns from the test without throwing, so the handler below cannot mistake it for the
    // expected error.
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), VirtualWareRaw::kStorageTypeErrorCode);
    EXPECT_EQ(error.GetFullTextUtf8().find("The storage type is unknown.") != std::string::npos, true);
  }
  // Still ds1 alone: neither ds2 nor an empty list has taken its place, so the caller's collection
  // changes only when the whole run succeeds.
  ASSERT_EQ(collection.storages.size(), 1u);
  EXPECT_EQ(collection.storages[0]->GetName(), "ds1");
}

}  // namespace
}  // namespace VsphereTest
