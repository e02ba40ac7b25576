// The clean-up of the machines view that callers get, and the host filter.

#include <gtest/gtest.h>

#include "vsphere/records/machines_view.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

HostRecord Host(const char* id, HostConnectionState state = HostConnectionState::Connected, bool maintenance = false) {
  HostRecord host;
  host.Id = id;
  host.ConnectionState = state;
  host.InMaintenanceMode = maintenance;
  return host;
}

ComputeResourceRecord Resource(const char* id, bool cluster, std::vector<std::string> hosts) {
  ComputeResourceRecord resource;
  resource.Id = id;
  resource.IsCluster = cluster;
  resource.HostIds = std::move(hosts);
  return resource;
}

VMDescription Machine(const char* id, const char* host, VMConnectionState state = VMConnectionState::Connected) {
  VMDescription machine;
  machine.Id = id;
  machine.HostId = host;
  machine.ConnectionState = state;
  return machine;
}

TEST(MachinesViewTest, CleanUpDropsUnusableHostsAndLonelyResources) {
  MachinesView view;
  view.Folders.push_back({"group-v1", L"vm", ""});
  view.Hosts = {Host("host-1"), Host("host-2", HostConnectionState::Connected, true),
                Host("host-3", HostConnectionState::Disconnected), Host("host-4", HostConnectionState::NotResponding)};
  view.ComputeResources = {Resource("domain-c1", true, {"host-1", "host-2"}), Resource("domain-s3", false, {"host-3"}),
                           Resource("domain-c4", true, {"host-4"})};
  view.VirtualMachines = {Machine("vm-1", "host-3"), Machine("vm-2", "host-1", VMConnectionState::Orphaned)};

  const MachinesView cleaned = CleanUpMachinesView(view);
  ASSERT_EQ(cleaned.Hosts.size(), 1u);
  EXPECT_EQ(cleaned.Hosts[0].Id, "host-1");
  ASSERT_EQ(cleaned.ComputeResources.size(), 2u);
  EXPECT_EQ(cleaned.ComputeResources[0].HostIds, std::vector<std::string>{"host-1"});
  EXPECT_EQ(cleaned.ComputeResources[1].Id, "domain-c4");
  EXPECT_TRUE(cleaned.ComputeResources[1].HostIds.empty());
  // The machines of a removed host stay; only machines not connected go.
  ASSERT_EQ(cleaned.VirtualMachines.size(), 1u);
  EXPECT_EQ(cleaned.VirtualMachines[0].Id, "vm-1");
  EXPECT_EQ(cleaned.Folders.size(), 1u);
  // The source is left as it was.
  EXPECT_EQ(view.Hosts.size(), 4u);
  EXPECT_EQ(view.ComputeResources.size(), 3u);
}

TEST(MachinesViewTest, MatchesHostByExactIdOrAny) {
  const VMDescription machine = Machine("vm-1", "host-1");
  EXPECT_TRUE(MatchesHost(machine, ""));
  EXPECT_TRUE(MatchesHost(machine, "host-1"));
  EXPECT_FALSE(MatchesHost(machine, "host-10"));
  EXPECT_FALSE(MatchesHost(machine, "HOST-1"));
}

TEST(MachinesViewTest, DescriptionDefaults) {
  const VMDescription machine;
  EXPECT_EQ(machine.PowerState, VMPowerState::Unknown);
  EXPECT_EQ(machine.CoresPerSocket, 1);
  EXPECT_EQ(machine.ConnectionState, VMConnectionState::Connected);
}

}  // namespace
}  // namespace VsphereTest
