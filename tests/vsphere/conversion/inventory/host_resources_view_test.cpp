// The usable hosts of an inventory with their placement and inventory paths.

#include <gtest/gtest.h>

#include "vsphere/conversion/inventory/host_resources_view.h"
#include "vsphere/conversion/inventory/view_objects.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::HostResource;

// Builds small inventories in which each object names its parent, then runs them through the
// handler in one batch. Ids derived from the object's own id, such as dc-vm and cr1-pool, let the
// tests tell which object a field came from.
class HostResourcesTest : public ::testing::Test {
 protected:
  ns1__ObjectContent* Folder(const std::string& id, const std::string& name, const std::string& parent) {
    ViewObjects::Properties properties{{"name", o_.Text(name)}};
    // An object without a parent property is what the walk starts from, so an empty parent leaves
    // the property out instead of sending an empty reference.
    if (!parent.empty()) properties.push_back({"parent", o_.Ref("Folder", parent)});
    return o_.Content("Folder", id, properties);
  }
  ns1__ObjectContent* Datacenter(const std::string& id, const std::string& name, const std::string& parent) {
    return o_.Content("Datacenter", id,
                      {{"name", o_.Text(name)}, {"parent", o_.Ref("Folder", parent)}, {"vmFolder", o_.Ref("Folder", id + "-vm")}});
  }
  ns1__ObjectContent* Resource(const std::string& type, const std::string& id, const std::string& parent) {
    // The parent reference says Folder even where a test places the resource directly under a
    // datacenter, and Host names a ComputeResource even under a cluster. The expected results
    // still hold because links are followed by id, not by the type in the reference.
    return o_.Content(type, id,
                      {{"name", o_.Text(id + "-name")}, {"parent", o_.Ref("Folder", parent)},
                       {"resourcePool", o_.Ref("ResourcePool", id + "-pool")}});
  }
  // The connection state and the maintenance flag decide whether the host is usable: it must be
  // connected and not in maintenance.
  ns1__ObjectContent* Host(const std::string& id, const std::string& parent, ns1__HostSystemConnectionState state,
                           bool maintenance = false) {
    auto* connection = o_.New<ns1__HostSystemConnectionState_>();
    connection->__item = state;
    return o_.Content("HostSystem", id,
                      {{"name", o_.Text(id + "-name")}, {"parent", o_.Ref("ComputeResource", parent)},
                       {"runtime.connectionState", connection}, {"runtime.inMaintenanceMode", o_.Flag(maintenance)}});
  }
  std::vector<HostResource> Walk(const std::vector<ns1__ObjectContent*>& contents) {
    std::vector<HostResource> hosts;
    // The handler writes through the pointer while it is called. It is a temporary that is gone
    // before the vector is returned.
    VirtualWareRaw::HostResourcesContentHandler::MakeHandler(&hosts)(contents);
    return hosts;
  }

  ViewObjects o_;
};

constexpr auto kHostSystemConnected = ns1__HostSystemConnectionState__connected;

TEST_F(HostResourcesTest, AStandaloneHostInItsDatacenter) {
  // The host arrives before its parents: links come from the child.
  const auto hosts = Walk({Host("h1", "cr1", kHostSystemConnected), Resource("ComputeResource", "cr1", "hf"),
                           Folder("hf", "host", "dc"), Datacenter("dc", "D", "root"), Folder("root", "Datacenters", "")});
  ASSERT_EQ(hosts.size(), 1u);
  EXPECT_EQ(hosts[0].hostId, "h1");
  EXPECT_EQ(hosts[0].hostName, L"h1-name");
  // The path leaves out the parentless root, Datacenters, and ends at the datacenter, so the
  // folder named host below it does not appear either.
  EXPECT_EQ(hosts[0].inventoryPath, "D");
  EXPECT_EQ(hosts[0].datacenterId, "dc");
  EXPECT_EQ(hosts[0].vmFolderId, "dc-vm");
  EXPECT_EQ(hosts[0].resourcePoolId, "cr1-pool");
  EXPECT_EQ(hosts[0].clusterId, "");
}

TEST_F(HostResourcesTest, PathsClustersAndUnusableHosts) {
  // Both datacenters hang below a folder of their own. h3 is in maintenance and h4 is
  // disconnected, so both are dropped, while h5 in the same compute resource s2 stays: usability
  // is judged per host, not per resource.
  const auto hosts = Walk({
      Folder("root", "Datacenters", ""), Folder("a", "A", "root"), Folder("b", "B", "root"),
      Datacenter("dc1", "DC1", "a"), Datacenter("dc2", "DC2", "b"),
      Folder("hf1", "host", "dc1"), Folder("a-sub", "deep", "hf1"), Folder("hf2", "host", "dc2"),
      Resource("ClusterComputeResource", "c1", "a-sub"), Resource("ComputeResource", "s1", "hf1"),
      Resource("ComputeResource", "s2", "hf2"),
      Host("h1", "c1", kHostSystemConnected), Host("h2", "s1", kHostSystemConnected),
      Host("h3", "s2", kHostSystemConnected, true), Host("h4", "s2", ns1__HostSystemConnectionState__disconnected),
      Host("h5", "s2", kHostSystemConnected),
  });
  ASSERT_EQ(hosts.size(), 3u);
  // Children in byte order of their ids: the cluster's folder a-sub before s1.
  EXPECT_EQ(hosts[0].hostId, "h1");
  // The host sits in the folder deep below the datacenter, yet that folder adds nothing to the
  // path.
  EXPECT_EQ(hosts[0].inventoryPath, "A/DC1");
  EXPECT_EQ(hosts[0].clusterId, "c1");
  EXPECT_EQ(hosts[0].clusterName, L"c1-name");
  EXPECT_EQ(hosts[1].hostId, "h2");
  // A plain ComputeResource is not a cluster, so both cluster fields stay empty for its host.
  EXPECT_EQ(hosts[1].clusterId, "");
  EXPECT_EQ(hosts[1].clusterName, L"");
  EXPECT_EQ(hosts[2].hostId, "h5");
  EXPECT_EQ(hosts[2].inventoryPath, "B/DC2");
  EXPECT_EQ(hosts[2].datacenterId, "dc2");
}

TEST_F(HostResourcesTest, BrokenAnswersEndTheWalkWithoutAHang) {
  // Nothing without a parent: no root to walk from.
  EXPECT_TRUE(Walk({Host("h1", "cr1", kHostSystemConnected)}).empty());
  // Folders that are each other's parent are walked once each.
  auto* x = Folder("x", "X", "root");
  // Gives x a second parent, y, beside root. Index 1 is the parent property, because Folder adds
  // the name first. With y below x this closes a loop that can still be entered from root.
  x->propSet.push_back(Folder("unused", "", "y")->propSet[1]);
  const auto hosts = Walk({Folder("root", "R", ""), x, Folder("y", "Y", "x"), Datacenter("dc", "D", "y"),
                           Resource("ComputeResource", "cr", "dc"), Host("h", "cr", kHostSystemConnected)});
  ASSERT_EQ(hosts.size(), 1u);
  // Each folder of the loop adds its name once, in the order the walk reaches it from the root.
  EXPECT_EQ(hosts[0].inventoryPath, "X/Y/D");
}

}  // namespace
}  // namespace VsphereTest
