/*
 * Tests the cluster wrapper against a cluster described by registry values under SYSTEM\Cluster
 * and a seeded cluster service. Opening reports failure through a null pointer and an error
 * argument, whereas the methods of an open cluster throw. The fixture seeds two nodes and two
 * groups and then opens the local cluster. Single tests seed further values afterwards and expect
 * the open cluster to answer with the new ones.
 */
#include "discovery/common/windows_cluster.h"

#include <gtest/gtest.h>

#include "cluster_seed.h"
#include "support/machine_fixture.h"

namespace {

using namespace DedIzeriz;
using Strings = std::vector<std::wstring>;

std::vector<std::uint64_t> Chain(const Common::Error& error) {
  std::vector<std::uint64_t> codes;
  for (Common::Error e = error; !e.IsEmpty(); e = e.GetCause()) {
    const auto* node = e.GetNode();
    codes.push_back(e.GetCode() == 0xFFF0 ? node->type->GetNumberParam(node, "code") : e.GetCode());
  }
  return codes;
}

// Hands back the Common::Error that f throws so that its chain can be compared. If f returns
// normally, the test is marked as failed and an empty error comes back, so the caller carries on.
template <class F>
Common::Error Raised(F&& f) {
  try {
    f();
  } catch (const Common::Error& e) {
    return e;
  }
  ADD_FAILURE() << "nothing raised";
  return {};
}

// Two nodes; SQL has a network name, FILES has none, and the other groups
// stand for the states a group can be in.
class ClusterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The service, the cluster name and the nodes have to be in place before the cluster is opened
    // at the end.
    SeedClusterService(Platform::Win32::SERVICE_RUNNING);
    local_ = LocalComputerName();
    Seed(L"SYSTEM\\Cluster", L"ClusterName", std::wstring(L"CLUSTER01"));
    SeedNode(local_, L"1", 0);
    SeedNode(L"NODE2", L"2", 2);
    // Three interfaces cover the sources of an address: one with a list and a differing single
    // address, one with a single address, and one with neither.
    Seed(L"SYSTEM\\Cluster\\Nodes\\NODE2\\Interfaces\\Both", L"IPv4Addresses", Strings{L"10.0.0.2", L"10.0.1.2"});
    Seed(L"SYSTEM\\Cluster\\Nodes\\NODE2\\Interfaces\\Both", L"Address", std::wstring(L"10.9.9.9"));
    Seed(L"SYSTEM\\Cluster\\Nodes\\NODE2\\Interfaces\\Single", L"Address", std::wstring(L"192.168.5.2"));
    Seed(L"SYSTEM\\Cluster\\Nodes\\NODE2\\Interfaces\\Neither", L"Other", std::wstring(L"x"));
    Seed(L"SYSTEM\\Cluster\\Groups\\SQL", L"OwnerNode", std::wstring(L"NODE2"));
    SeedResource(L"SQL", L"SQL IP", L"IP Address");
    SeedResource(L"SQL", L"SQL Name", L"Network Name");
    Seed(L"SYSTEM\\Cluster\\Groups\\SQL\\Resources\\SQL Name", L"NetworkName", std::wstring(L"SQLVS"));
    Seed(L"SYSTEM\\Cluster\\Groups\\SQL\\Resources\\SQL Name", L"PossibleOwners", Strings{local_, L"NODE2"});
    SeedResource(L"FILES", L"Files Name", L"network name");
    Seed(L"SYSTEM\\Cluster\\Groups\\FILES", L"OwnerNode", std::wstring(L"NODE2"));
    // A fatal failure here keeps the test body from running, so the tests can use cluster_ without
    // checking it for null.
    ASSERT_TRUE(cluster_ = OpenLocalWindowsCluster(error_)) << Common::Error::GetFullTextUtf8(error_);
  }

  TestMachine machine_;
  std::wstring local_;
  Common::Error error_;
  std::shared_ptr<WindowsCluster> cluster_;
};

TEST(OpenWindowsCluster, FailuresTellWhy) {
  // Each row seeds a machine and gives the expected chain, outermost code first. The two flags are
  // what the classifying helpers must say about that error: both 0x80070424 and 0x800706D9 count
  // as no service, and 0x800706BA as an unavailable server.
  struct Case {
    const char* name;
    void (*seed)();
    const wchar_t* clusterName;  // null: the local cluster
    std::vector<std::uint64_t> chain;
    bool noService;
    bool unavailable;
  } cases[] = {
      {"no service", [] {}, nullptr, {kClusterOpenFailed, 0x80070424}, true, false},
      {"service stopped", [] { SeedClusterService(Platform::Win32::SERVICE_STOPPED); }, nullptr,
       {kClusterOpenFailed, 0x800706D9}, true, false},
      {"no description", [] { SeedClusterService(Platform::Win32::SERVICE_RUNNING); }, nullptr,
       {kClusterOpenFailed, 0x800706D9}, true, false},
      {"access denied",
       [] {
         // The service has to run for the seeded open failure to be reached. Codes 5 and 1749 then
         // gain a kCredentialsRequired link between the open failure and the system code.
         SeedClusterService(Platform::Win32::SERVICE_RUNNING);
         Seed(L"SYSTEM\\Cluster", L"FailOpen", 5u);
       },
       nullptr, {kClusterOpenFailed, kCredentialsRequired, 0x80070005}, false, false},
      {"security package",
       [] {
         SeedClusterService(Platform::Win32::SERVICE_RUNNING);
         Seed(L"SYSTEM\\Cluster", L"FailOpen", 1749u);
       },
       nullptr, {kClusterOpenFailed, kCredentialsRequired, 0x800706D5}, false, false},
      {"another cluster",
       [] {
         SeedClusterService(Platform::Win32::SERVICE_RUNNING);
         Seed(L"SYSTEM\\Cluster", L"ClusterName", std::wstring(L"CLUSTER01"));
       },
       L"FARAWAY", {kClusterOpenFailed, 0x800706BA}, false, true},
  };
  for (const Case& c : cases) {
    // A new machine for each row keeps the service and values of one row from reaching the next.
    TestMachine machine;
    c.seed();
    Common::Error error;
    const auto cluster = c.clusterName ? OpenWindowsCluster(c.clusterName, error) : OpenLocalWindowsCluster(error);
    EXPECT_EQ(nullptr, cluster) << c.name;
    EXPECT_EQ(c.chain, Chain(error)) << c.name;
    EXPECT_EQ(c.noService, IsNoClusterServiceError(error)) << c.name;
    EXPECT_EQ(c.unavailable, IsClusterServerUnavailableError(error)) << c.name;
  }
}

TEST_F(ClusterTest, OpensByItsNameOrANodeName) {
  // The cluster's name is matched without regard to case, and localhost or the name of a member
  // node leads to the cluster as well.
  for (const wchar_t* name : {L"cluster01", L"localhost", L"NODE2"}) {
    Common::Error error;
    EXPECT_NE(nullptr, OpenWindowsCluster(name, error)) << Common::Error::GetFullTextUtf8(error);
    EXPECT_FALSE(error.IsSet());
  }
}

TEST_F(ClusterTest, NameAndGroups) {
  EXPECT_EQ(L"CLUSTER01", cluster_->GetName());
  Strings groups{L"kept"};
  cluster_->GetGroups(groups);
  // GetGroups appends to what the vector holds and does not look for duplicates, so a second call
  // lists both groups again. GetClusterInstanceNodes, by contrast, replaces the contents.
  cluster_->GetGroups(groups);
  EXPECT_EQ((Strings{L"kept", L"FILES", L"SQL", L"FILES", L"SQL"}), groups);
}

TEST_F(ClusterTest, TheNetworkNameResourceMakesAClusterInstance) {
  EXPECT_TRUE(cluster_->IsClusterInstance(L"SQL"));
  EXPECT_EQ(L"SQLVS", cluster_->GetClusterInstanceName(L"SQL").Get(COMMON_ERROR_LOCATION));
  Strings nodes{L"stale"};
  cluster_->GetClusterInstanceNodes(L"SQL", nodes);
  EXPECT_EQ((Strings{local_, L"NODE2"}), nodes);

  // "network name" differs only in case: not the resource type.
  EXPECT_FALSE(cluster_->IsClusterInstance(L"FILES"));
  EXPECT_FALSE(cluster_->GetClusterInstanceName(L"FILES").HasValue());
  cluster_->GetClusterInstanceNodes(L"FILES", nodes);
  EXPECT_TRUE(nodes.empty());

  // A group that does not exist raises an error instead of answering false, so false means an
  // existing group without a network name.
  EXPECT_EQ((std::vector<std::uint64_t>{kClusterGroupOpenFailed, 0x80071395}),
            Chain(Raised([&] { cluster_->IsClusterInstance(L"MISSING"); })));
}

TEST_F(ClusterTest, GroupOwnerByGroupState) {
  // An owner is given for a group that is online (0), failed (2) or partially online (3). Offline
  // (1) and pending (4) raise errors without a cause, because the state was read but gives no
  // usable owner. The value 0xFFFFFFFF means that reading the state failed, so a system code lies
  // below.
  struct Case {
    std::uint32_t state;
    const wchar_t* owner;  // null: raises code
    std::vector<std::uint64_t> chain;
  } cases[] = {
      {0, L"NODE2", {}},
      {2, L"NODE2", {}},
      {3, L"NODE2", {}},
      {1, nullptr, {kClusterGroupOffline}},
      {4, nullptr, {kClusterGroupPending}},
      {0xFFFFFFFF, nullptr, {kClusterGroupStateFailed, 0x800706BA}},
  };
  for (const Case& c : cases) {
    Seed(L"SYSTEM\\Cluster\\Groups\\SQL", L"State", c.state);
    if (c.owner) {
      EXPECT_EQ(c.owner, cluster_->GetGroupOwner(L"SQL")) << c.state;
    } else {
      EXPECT_EQ(c.chain, Chain(Raised([&] { cluster_->GetGroupOwner(L"SQL"); }))) << c.state;
    }
  }
}

TEST_F(ClusterTest, AnOwnerNameLongerThanTheFirstBufferIsReadWhole) {
  const std::wstring longName(400, L'N');
  Seed(L"SYSTEM\\Cluster\\Groups\\SQL", L"OwnerNode", longName);
  EXPECT_EQ(longName, cluster_->GetGroupOwner(L"SQL"));
  Seed(L"SYSTEM\\Cluster", L"ClusterName", longName);
  // The cluster was opened under its short name, so this also shows that the name is read at the
  // call and not kept from opening.
  EXPECT_EQ(longName, cluster_->GetName());
}

TEST_F(ClusterTest, NodeStatesAndIdentity) {
  // Just state 0, up, counts as online. Down (1), paused (2) and joining (3) all answer false
  // without an error.
  struct Case {
    std::uint32_t state;
    bool online;
  } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}};
  for (const Case& c : cases) {
    Seed(L"SYSTEM\\Cluster\\Nodes\\NODE2", L"State", c.state);
    EXPECT_EQ(c.online, cluster_->IsNodeOnline(L"NODE2")) << c.state;
  }
  // A state that cannot be read raises an error and must not pass for an offline node. A node that
  // does not exist fails earlier, when it is opened, and has a different code.
  Seed(L"SYSTEM\\Cluster\\Nodes\\NODE2", L"State", 0xFFFFFFFFu);
  EXPECT_EQ((std::vector<std::uint64_t>{kClusterNodeStateFailed, 0x800706BA}),
            Chain(Raised([&] { cluster_->IsNodeOnline(L"NODE2"); })));
  EXPECT_EQ((std::vector<std::uint64_t>{kClusterNodeOpenFailed, 0x800713B2}),
            Chain(Raised([&] { cluster_->IsNodeOnline(L"NODE9"); })));

  EXPECT_TRUE(cluster_->IsCurrentNode(local_));
  EXPECT_FALSE(cluster_->IsCurrentNode(L"NODE2"));
}

TEST_F(ClusterTest, AddressesPreferTheListOverTheSingleAddress) {
  Strings addresses{L"stale"};
  cluster_->GetNodeIPAddresses(L"NODE2", addresses);
  EXPECT_EQ((Strings{L"10.0.0.2", L"10.0.1.2", L"192.168.5.2"}), addresses);
  // No interface was seeded for the local node, so the addresses of the previous call must be
  // cleared.
  cluster_->GetNodeIPAddresses(local_, addresses);
  EXPECT_TRUE(addresses.empty());
}

}  // namespace
