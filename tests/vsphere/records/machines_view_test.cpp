// The clean-up of the machines view that callers get, and the host filter.

#include <gtest/gtest.h>

#include "vsphere/records/machines_view.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

constexpr std::int32_t kConnected = 0;
constexpr std::int32_t kNotResponding = 1;
constexpr std::int32_t kDisconnected = 2;
// Machine states are numbered apart from host states: 2 is disconnected for a host but orphaned
// for a machine.
constexpr std::int32_t kVmConnected = 0;
constexpr std::int32_t kVmOrphaned = 2;

// The defaults describe a host that the clean-up keeps; a test names only what makes it unusable.
HostInfo Host(const char* id, std::int32_t state = kConnected, bool maintenance = false) {
  HostInfo host;
  host.id = id;
  host.connectionState = state;
  host.inMaintenance = maintenance;
  return host;
}

ComputeResourceInfo Resource(const char* id, bool cluster, std::vector<std::string> hosts) {
  ComputeResourceInfo resource;
  resource.id = id;
  resource.isCluster = cluster;
  resource.hostIds = std::move(hosts);
  return resource;
}

VirtualMachine Machine(const char* id, const char* host, std::int32_t state = kVmConnected) {
  VirtualMachine machine;
  machine.id = id;
  machine.hostId = host;
  machine.connectionState = state;
  return machine;
}

TEST(MachinesViewTest, CleanUpDropsUnusableHostsAndLonelyResources) {
  MachinesView view;
  view.folders.push_back({"group-v1", L"vm", "", {}, {}});
  // Only host-1 is both connected and out of maintenance. Each of the others fails for one reason
  // of its own.
  view.hosts = {Host("host-1"), Host("host-2", kConnected, true), Host("host-3", kDisconnected),
                Host("host-4", kNotResponding)};
  // All three resources lose a host. The first keeps host-1, the second is no cluster and goes
  // with its last host, and the third is a cluster and stays although it ends up empty.
  view.computeResources = {Resource("domain-c1", true, {"host-1", "host-2"}), Resource("domain-s3", false, {"host-3"}),
                           Resource("domain-c4", true, {"host-4"})};
  // The two cases cross: vm-1 is connected but on a host that is removed, while vm-2 is orphaned
  // on the host that stays.
  view.machines = {Machine("vm-1", "host-3"), Machine("vm-2", "host-1", kVmOrphaned)};

  CleanUpMachinesView(view);
  ASSERT_EQ(view.hosts.size(), 1u);
  EXPECT_EQ(view.hosts[0].id, "host-1");
  ASSERT_EQ(view.computeResources.size(), 2u);
  EXPECT_EQ(view.computeResources[0].hostIds, std::vector<std::string>{"host-1"});
  EXPECT_EQ(view.computeResources[1].id, "domain-c4");
  EXPECT_TRUE(view.computeResources[1].hostIds.empty());
  // The machines of a removed host stay; only machines not connected go.
  ASSERT_EQ(view.machines.size(), 1u);
  EXPECT_EQ(view.machines[0].id, "vm-1");
  EXPECT_EQ(view.folders.size(), 1u);
}

TEST(MachinesViewTest, MatchesHostByExactIdOrAny) {
  const VirtualMachine machine = Machine("vm-1", "host-1");
  // An empty host id works as no filter.
  EXPECT_TRUE(MatchesHost(machine, ""));
  EXPECT_TRUE(MatchesHost(machine, "host-1"));
  // A comparison by prefix would accept this one, since host-1 begins host-10.
  EXPECT_FALSE(MatchesHost(machine, "host-10"));
  EXPECT_FALSE(MatchesHost(machine, "HOST-1"));
}

TEST(MachinesViewTest, DescriptionDefaults) {
  const VirtualMachine machine;
  EXPECT_EQ(machine.powerState, 5);
  EXPECT_EQ(machine.coresPerSocket, 1);
  // Differs from kVmConnected, so a machine whose state was never filled in does not count as
  // connected.
  EXPECT_EQ(machine.connectionState, 4);
}

}  // namespace
}  // namespace VsphereTest
