/*
 * Runs the discovery of the local Exchange server against a seeded LDAP directory and a seeded
 * registry, then checks the item it gives, the records read through that item and the errors
 * raised. Host name and cluster come from registry values, server and database objects from LDIF
 * text. The fixtures differ in those seeds: a standalone server, a clustered mailbox server and a
 * database availability group (DAG). Tests change the directory or the registry after the base
 * SetUp and before the call under test, so the order of these steps matters.
 */
#include "discovery/exchange/server_discovery.h"

#include <gtest/gtest.h>

#include <functional>

#include "discovery/common/local_ip_addresses.h"
#include "discovery/common/windows_cluster.h"
#include "discovery/exchange/dag_info.h"
#include "discovery/exchange/exchange_directory.h"
#include "discovery/ldap/exchange_server_attributes.h"

namespace {

using namespace ExchangeTest;
using namespace MsExchangeBackup;

using Nodes = std::vector<std::shared_ptr<ServerInfo>>;

// The slot is a reference to the shared pointer itself, so the discoverer can swap in another
// record as well as fill the given one; callers look at *slot only after the call. A null result
// means that no item was found, while failures are raised. The factory must not be null, because
// the discoverer would then be null and is dereferenced here unchecked.
std::shared_ptr<DiscoveryItem> Discover(const std::shared_ptr<DedIzeriz::LdapFactory>& factory,
                                        std::shared_ptr<ServerInfo>& slot) {
  return CreateLocalServerDiscovererOverLdap(factory)->Discover(slot);
}

// The values a server record should hold. An empty current means undecided, which is not equal to
// false, so a test has to choose between the two. Addresses are compared in order.
struct Expected {
  const char* name;
  std::int32_t version;
  std::uint32_t roles;
  std::optional<bool> current;
  std::vector<std::wstring> addresses;
  std::int32_t state;
};

void ExpectServer(const Expected& expected, const ServerInfo& server) {
  EXPECT_EQ(Wide(expected.name), server.Name);
  // Both names pass through AsDn, so they are compared as distinguished names and not as raw text.
  // The expected one is built from the short name alone, so this helper suits only servers that
  // live where Server() places them.
  EXPECT_EQ(AsDn(Server(expected.name)), AsDn(server.DistinguishedName));
  EXPECT_EQ(expected.version, server.Version) << expected.name;
  EXPECT_EQ(expected.roles, server.Roles) << expected.name;
  EXPECT_EQ(expected.current, server.IsCurrentNode) << expected.name;
  EXPECT_EQ(expected.addresses, server.IpAddresses) << expected.name;
  EXPECT_EQ(expected.state, server.State) << expected.name;
}

TEST(ServerDiscoverer, NoneWithoutADirectory) {
  EXPECT_EQ(nullptr, CreateLocalServerDiscovererOverLdap(nullptr));
}

class StandaloneServer : public ExchangeDirectoryTest {
 protected:
  // This member hides the global function of the same name inside the fixture and its tests, which
  // is why registry values are written with the qualified ::Seed.
  std::string Seed() const override { return Ldif({"organisation.ldif", "standalone.ldif"}); }
};

TEST_F(StandaloneServer, IsAServerItemOverThisMachinesServerObject) {
  auto slot = std::make_shared<ServerInfo>();
  const auto item = Discover(factory_, slot);
  ASSERT_NE(nullptr, item);
  EXPECT_EQ(DiscoveryItem::Server, item->GetType());
  EXPECT_EQ(L"ORVA-SRV", item->GetName());
  EXPECT_EQ(CountingGuid(0x10), item->GetGuid());

  // A standalone server reports the IPv4 addresses of the machine that runs the test, so the
  // expected list is read at run time instead of being written down.
  std::vector<std::wstring> local;
  DedIzeriz::GetLocalIpAddresses(local, DedIzeriz::kIpv4Addresses);
  ExpectServer({"ORVA-SRV", 5, ServerInfo::Mailbox | ServerInfo::ClientAccess, true, local, ServerInfo::Online},
               *slot);
  EXPECT_EQ(L"orva-srv.corp.example.com", slot->NetworkAddress);
  // Every call reads the server afresh.
  const auto again = item->GetServerInfo();
  EXPECT_NE(slot, again);
  // Reading the directory alone leaves the state at Unknown. The Online seen in the slot above
  // came with the discovery, so a caller that needs the state cannot take it from a fresh record.
  EXPECT_EQ(ServerInfo::Unknown, again->State);

  // Asking an item for a record of another type raises an error; it does not return null. Callers
  // have to look at GetType first.
  EXPECT_EQ(kItemTypeInvalid, ErrorOf([&] { item->GetDagInfo(); }).GetCode());
  const Common::Error cluster = ErrorOf([&] { item->GetClusterInfo(); });
  EXPECT_EQ(kItemTypeInvalid, cluster.GetCode());
  EXPECT_EQ(L"The type of the discovered item is invalid.", cluster.GetText());
}

TEST_F(StandaloneServer, AServerWithoutTheMailboxRoleIsNoItem) {
  ASSERT_TRUE(DropMailboxRole());
  auto slot = std::make_shared<ServerInfo>();
  // A second pointer to the same record, so that the checks below can tell a replaced slot from
  // one left alone. The state check adds that the record was not marked Online either.
  const auto before = slot;
  // Not a cluster node either: nothing at all.
  EXPECT_EQ(nullptr, Discover(factory_, slot));
  EXPECT_EQ(before, slot) << "the slot is not touched";
  EXPECT_EQ(ServerInfo::Unknown, slot->State);
}

TEST_F(StandaloneServer, AMachineUnknownToTheDirectoryIsNoItem) {
  ::Seed(L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters", L"Hostname", std::wstring(L"OTHER"));
  // The seeded host name is the one looked up, and no server object carries OTHER. An unknown
  // machine is a normal outcome that gives null, not an error.
  auto slot = std::make_shared<ServerInfo>();
  EXPECT_EQ(nullptr, Discover(factory_, slot));
}

// The host name goes into the filter as a value: a "*" in it matches itself
// only, and parentheses cannot end the filter's item.
TEST_F(StandaloneServer, TheComputerNameIsEscapedInTheFilter) {
  // This entry holds a literal star in its address. Unescaped, the host OR* would be a pattern
  // that also fits ORVA-SRV; escaped, it fits only this entry, whose name EX-STAR shows that the
  // match came through networkAddress. The host OR is a mere prefix of both addresses and must
  // find neither.
  ASSERT_TRUE(Change(("dn: " + Server("EX-STAR") +
                      "\nobjectClass: msExchExchangeServer\nobjectClass: directoryObject\ncn: EX-STAR\n"
                      "networkAddress: ncacn_ip_tcp:or*.corp.example.com\nmsExchCurrentServerRoles: 2\n"
                      "objectGUID:: MDEyMzQ1Njc4OTo7PD0+Pw==\n")));
  struct Case {
    const wchar_t* host;
    const char* found;  // null: none
  } cases[] = {{L"OR*", "EX-STAR"}, {L"OR", nullptr}, {L"ORVA-SRV)(cn=EX99", nullptr}, {L"ORVA-SRV", "ORVA-SRV"}};
  for (const Case& c : cases) {
    ::Seed(L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters", L"Hostname", std::wstring(c.host));
    // A new slot for each host, so a name filled in by an earlier case cannot satisfy the check of
    // a later one.
    auto slot = std::make_shared<ServerInfo>();
    const auto item = Discover(factory_, slot);
    if (c.found == nullptr) {
      EXPECT_EQ(nullptr, item) << c.found;
      continue;
    }
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(Wide(c.found), slot->Name);
  }
}

TEST_F(StandaloneServer, AClusterThatCannotBeOpenedIsRaised) {
  // Without the mailbox role the server object gives no item and the discovery goes on to the
  // cluster. Here the service runs and a cluster is named, so opening it is attempted and fails
  // with the seeded FailOpen value. That failure must reach the caller; only a machine with no
  // cluster at all ends in a null item.
  ASSERT_TRUE(DropMailboxRole());
  SeedClusterService(Platform::Win32::SERVICE_RUNNING);
  ::Seed(L"SYSTEM\\Cluster", L"ClusterName", std::wstring(L"CLUSTER01"));
  ::Seed(L"SYSTEM\\Cluster", L"FailOpen", 1722u);
  auto slot = std::make_shared<ServerInfo>();
  const Common::Error error = ErrorOf([&] { Discover(factory_, slot); });
  EXPECT_EQ(DedIzeriz::kClusterOpenFailed, error.GetCode()) << error.GetFullTextUtf8();
  EXPECT_TRUE(DedIzeriz::IsClusterServerUnavailableError(error));
}

// A clustered mailbox server: a group of this node's cluster carries the
// server's NetBIOS name.
class ClusteredMailboxServer : public ExchangeDirectoryTest {
 protected:
  std::string Seed() const override { return Ldif({"organisation.ldif", "standalone.ldif"}); }
  void SetUp() override {
    ExchangeDirectoryTest::SetUp();
    // A fatal failure or a skip in the base SetUp returns only from that function, so it has to be
    // asked for here before the seeding goes on.
    if (HasFatalFailure() || IsSkipped()) return;
    SeedClusterService(Platform::Win32::SERVICE_RUNNING);
    ::Seed(L"SYSTEM\\Cluster", L"ClusterName", std::wstring(L"CLUSTER01"));
    SeedNode(L"ORVA-SRV", L"1", 0);
    SeedNode(L"NODE2", L"2", 0);
    // The NetworkName of this resource, CMS01, is what ties the cluster to the directory:
    // AddServer gives its servers the same NetBIOS name. This machine, ORVA-SRV, is seeded as a
    // possible owner, which the group needs in order to be considered.
    SeedResource(L"CMS", L"CMS Name", L"Network Name");
    ::Seed(L"SYSTEM\\Cluster\\Groups\\CMS\\Resources\\CMS Name", L"NetworkName", std::wstring(L"CMS01"));
    ::Seed(L"SYSTEM\\Cluster\\Groups\\CMS\\Resources\\CMS Name", L"PossibleOwners",
           std::vector<std::wstring>{L"NODE2", L"ORVA-SRV"});
    // This machine's own server object is no mailbox server.
    ASSERT_TRUE(DropMailboxRole());
  }
  // Every server added here has the NetBIOS address CMS01 whatever its own name is, so two entries
  // can differ in their DNS domain alone. Roles are written as a decimal number: the tests use 2
  // for a server with the mailbox role and 4 for one without it.
  [[nodiscard]] ::testing::AssertionResult AddServer(const std::string& name, const std::string& dnsName, int roles) {
    return Change(("dn: " + Server(name) +
                   "\nobjectClass: msExchExchangeServer\nobjectClass: directoryObject\ncn: " + name +
                   "\nnetworkAddress: netbios:CMS01\nnetworkAddress: ncacn_ip_tcp:" + dnsName +
                   "\nmsExchCurrentServerRoles: " + std::to_string(roles) + "\n"));
  }
};

TEST_F(ClusteredMailboxServer, EndsTheDiscoveryAsAnUnsupportedType) {
  // A server with the same NetBIOS name in another domain is added first. The discovery has to
  // pass it over and go on to the one in corp.example.com, which then ends in an error and not in
  // an item.
  ASSERT_TRUE(AddServer("CMS01-ELSEWHERE", "cms01.other.example.com", 2));
  ASSERT_TRUE(AddServer("CMS01", "cms01.corp.example.com", 2));
  auto slot = std::make_shared<ServerInfo>();
  EXPECT_EQ(kItemTypeInvalid, ErrorOf([&] { Discover(factory_, slot); }).GetCode());
}

TEST_F(ClusteredMailboxServer, WithoutTheMailboxRoleOrInAnotherDomainIsNoItem) {
  ASSERT_TRUE(AddServer("CMS01-ELSEWHERE", "cms01.other.example.com", 2));
  auto slot = std::make_shared<ServerInfo>();
  EXPECT_EQ(nullptr, Discover(factory_, slot)) << "the only CMS01 is in another domain";
  // Now the domain fits but the role does not, so the second condition is tested by itself. The
  // entry from the other domain is still in the directory.
  ASSERT_TRUE(AddServer("CMS01", "cms01.corp.example.com", 4));
  EXPECT_EQ(nullptr, Discover(factory_, slot)) << "CMS01 has no mailbox role";
}

TEST_F(ClusteredMailboxServer, AGroupThatThisNodeCannotOwnIsPassedOver) {
  ASSERT_TRUE(AddServer("CMS01", "cms01.corp.example.com", 2));
  ::Seed(L"SYSTEM\\Cluster\\Groups\\CMS\\Resources\\CMS Name", L"PossibleOwners", std::vector<std::wstring>{L"NODE2"});
  // CMS01 would qualify by name, domain and role, as the first test of this fixture shows. With
  // NODE2 as the only possible owner the group does not count for this machine, so no error is
  // raised and no item is found.
  auto slot = std::make_shared<ServerInfo>();
  EXPECT_EQ(nullptr, Discover(factory_, slot));
}

// Runs the discovery once in SetUp and hands its results to the tests. The tests then alter the
// directory or the cluster, and the records in dag_ see those changes because they read when they
// are asked.
class DatabaseAvailabilityGroup : public ExchangeDirectoryTest {
 protected:
  std::string Seed() const override { return Ldif({"organisation.ldif", "dag.ldif"}); }
  void SetUp() override {
    ExchangeDirectoryTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    SeedDagCluster();
    slot_ = std::make_shared<ServerInfo>();
    item_ = Discover(factory_, slot_);
    // A fatal failure in SetUp keeps the test body from running, so the tests can use item_ and
    // dag_ without checking them.
    ASSERT_NE(nullptr, item_);
    dag_ = item_->GetDagInfo();
  }

  std::shared_ptr<ServerInfo> slot_;
  std::shared_ptr<DiscoveryItem> item_;
  std::shared_ptr<DagInfo> dag_;
};

TEST_F(DatabaseAvailabilityGroup, IsADagItemAndTheSlotHoldsThisMachinesServer) {
  EXPECT_EQ(DiscoveryItem::Dag, item_->GetType());
  EXPECT_EQ(L"DAG01", item_->GetName());
  EXPECT_EQ(CountingGuid(0x30), item_->GetGuid());
  // The slot carries no addresses here, unlike that of a standalone server. The addresses of DAG
  // members come from the cluster through GetNodeList.
  ExpectServer({"ORVA-SRV", 6, ServerInfo::Mailbox, true, {}, ServerInfo::Online}, *slot_);
  EXPECT_EQ(L"DAG01", dag_->GetName());
  EXPECT_EQ(CountingGuid(0x30), dag_->GetGuid());
  EXPECT_EQ(AsDn(Dag("DAG01")), AsDn(dag_->GetDn()));
  // The address is derived: the DAG's name followed by the domain of its first member. DAG01 and
  // ORVA-SRV.corp.example.com give DAG01.corp.example.com.
  EXPECT_EQ(L"DAG01.corp.example.com", dag_->GetNetworkAddress());
  EXPECT_EQ(kItemTypeInvalid, ErrorOf([&] { item_->GetServerInfo(); }).GetCode());

  // The DAG link decides, not the mailbox role.
  ASSERT_TRUE(DropMailboxRole());
  // On a standalone server the lost role means no item. Here the DAG is still found, and the slot
  // shows the roles that remain.
  auto slot = std::make_shared<ServerInfo>();
  const auto item = Discover(factory_, slot);
  ASSERT_NE(nullptr, item);
  EXPECT_EQ(DiscoveryItem::Dag, item->GetType());
  EXPECT_EQ(ServerInfo::ClientAccess, slot->Roles);
  EXPECT_EQ(ServerInfo::Online, slot->State);
}

TEST_F(DatabaseAvailabilityGroup, MembersWithTheirClusterAddressesAndStates) {
  // The list starts with a stale record. Two entries after the call, not three, show that
  // GetNodeList replaces the content and does not append to it.
  Nodes nodes = {std::make_shared<ServerInfo>()};
  dag_->GetNodeList(nodes, false);
  ASSERT_EQ(2u, nodes.size());
  ExpectServer({"ORVA-SRV", 6, ServerInfo::Mailbox, true, {L"10.0.0.1"}, ServerInfo::Unknown}, *nodes[0]);
  ExpectServer({"EX02", 6, ServerInfo::Mailbox | ServerInfo::ClientAccess, false, {L"10.0.0.2", L"10.0.1.2"},
                ServerInfo::Unknown},
               *nodes[1]);
  EXPECT_EQ(L"ex02.corp.example.com", nodes[1]->NetworkAddress);
  // The second argument asks for the states. With false they stay Unknown although the cluster has
  // already supplied addresses; with true each member gets the state of its cluster node.
  dag_->GetNodeList(nodes, true);
  ASSERT_EQ(2u, nodes.size());
  EXPECT_EQ(ServerInfo::Online, nodes[0]->State);
  EXPECT_EQ(ServerInfo::Offline, nodes[1]->State);
  EXPECT_TRUE(dag_->IsClusterReachable());
}

TEST_F(DatabaseAvailabilityGroup, DatabasesWithTheirCopiesAndOwners) {
  std::vector<std::shared_ptr<ClusterInfo>> databases;
  dag_->GetDatabases(databases);
  ASSERT_EQ(2u, databases.size()) << "DB02 belongs to DAG02";
  // These references point into the vector, so it must not be refilled while they are in use.
  const auto& db01 = databases[0];
  const auto& pf01 = databases[1];
  EXPECT_EQ(L"DB01", db01->GetName());
  EXPECT_EQ(CountingGuid(0x60), db01->GetGuid());
  EXPECT_EQ(AsDn(Database("DB01")), AsDn(db01->GetDn()));
  EXPECT_EQ(3, db01->GetKind());
  // The address of a database is that of its owning server: ORVA-SRV for DB01 and EX02 for PF01,
  // as the owner checks below confirm.
  EXPECT_EQ(L"ORVA-SRV.corp.example.com", db01->GetNetworkAddress());
  EXPECT_EQ(L"PF01", pf01->GetName());
  EXPECT_EQ(L"ex02.corp.example.com", pf01->GetNetworkAddress());

  Nodes copies;
  db01->GetNodeList(copies, true);
  ASSERT_EQ(2u, copies.size());
  ExpectServer({"ORVA-SRV", 6, ServerInfo::Mailbox, true, {L"10.0.0.1"}, ServerInfo::Online}, *copies[0]);
  EXPECT_EQ(L"EX02", copies[1]->Name);
  EXPECT_EQ(ServerInfo::Offline, copies[1]->State);

  EXPECT_EQ(L"ORVA-SRV", db01->GetOwner().Name);
  EXPECT_TRUE(db01->IsOwnerOnline());
  EXPECT_EQ(L"EX02", pf01->GetOwner().Name);
  // The owner's state decides, and EX02 is the node that the cluster reports as offline.
  EXPECT_FALSE(pf01->IsOwnerOnline());
}

TEST_F(DatabaseAvailabilityGroup, WithoutAClusterNodeMembersCannotBeListed) {
  ::Seed(L"SYSTEM\\Cluster", L"FailOpen", 1753u);
  // FailOpen is set after SetUp has built dag_ and still takes effect, so the cluster is opened
  // when the list is asked for.
  Nodes nodes = {std::make_shared<ServerInfo>()};
  const Common::Error error = ErrorOf([&] { dag_->GetNodeList(nodes, false); });
  EXPECT_TRUE(DedIzeriz::IsNoClusterServiceError(error)) << error.GetFullTextUtf8();
  EXPECT_TRUE(nodes.empty()) << "the list is emptied first";
  EXPECT_FALSE(dag_->IsClusterReachable()) << "members without a cluster service are passed over";
  ::Seed(L"SYSTEM\\Cluster", L"FailOpen", 5u);
  // This failure does not count as a missing cluster service, so IsClusterReachable raises it and
  // does not answer false. Callers must be ready for both.
  EXPECT_EQ(DedIzeriz::kClusterOpenFailed, ErrorOf([&] { dag_->IsClusterReachable(); }).GetCode());
}

// A DAG whose name holds parentheses: its DN goes into the members' and the
// databases' filters escaped.
TEST_F(DatabaseAvailabilityGroup, ADagDnWithParenthesesFindsItsMembers) {
  const std::string east = Dag("DAG (East)");
  ASSERT_TRUE(Change(("dn: " + east +
                      "\nobjectClass: msExchMDBAvailabilityGroup\nobjectClass: directoryObject\ncn: DAG (East)\n"
                      "objectCategory: CN=ms-Exch-MDB-Availability-Group,CN=Schema,CN=Configuration,DC=example,DC=test\n"
                      "\ndn: " + Database("DB-EAST") +
                      "\nobjectClass: msExchPrivateMDB\ncn: DB-EAST\nmsExchMasterServerOrAvailabilityGroup: " +
                      east + "\n")));
  // Both members are moved to the new DAG. This machine's own link decides which DAG is
  // discovered, and EX02's link is needed for the second member in the list.
  ASSERT_TRUE(Change(("dn: " + Server("EX02") + "\nchangetype: modify\nreplace: msExchMDBAvailabilityGroupLink\n" +
                      "msExchMDBAvailabilityGroupLink: " + east + "\n")));
  ASSERT_TRUE(Change(("dn: " + Server("ORVA-SRV") +
                      "\nchangetype: modify\nreplace: msExchMDBAvailabilityGroupLink\n" +
                      "msExchMDBAvailabilityGroupLink: " + east + "\n")));
  auto slot = std::make_shared<ServerInfo>();
  const auto dag = Discover(factory_, slot)->GetDagInfo();
  EXPECT_EQ(L"DAG (East)", dag->GetName());
  Nodes nodes;
  dag->GetNodeList(nodes, false);
  ASSERT_EQ(2u, nodes.size());
  EXPECT_EQ(L"DAG (East).corp.example.com", dag->GetNetworkAddress());
  std::vector<std::shared_ptr<ClusterInfo>> databases;
  dag->GetDatabases(databases);
  // DB01 and PF01 still point to DAG01, so the filter may return only the database added above.
  ASSERT_EQ(1u, databases.size());
  EXPECT_EQ(L"DB-EAST", databases[0]->GetName());
}

// What the records need of the directory, and what a missing piece raises.
TEST_F(DatabaseAvailabilityGroup, MissingAttributesRaiseNamingThem) {
  // A database copy is a child entry of its database and is named after the server that holds it.
  const std::string copy = "CN=EX02," + Database("DB01");
  struct Case {
    const char* name;
    std::string change;
    std::function<void(DagInfo&)> action;
    std::uint32_t code;
    // Looked for anywhere in the message, not just at its end, since the text may go on with the
    // entry concerned.
    const wchar_t* textEnd;
  } cases[] = {
      {"a member without objectGUID", "dn: " + Server("EX02") + "\nchangetype: modify\ndelete: objectGUID\n",
       [](DagInfo& dag) {
         Nodes nodes;
         dag.GetNodeList(nodes, false);
       },
       kEntryAttributeMissing, L"does not have attribute 'objectGUID'."},
      {"a member without a DNS address",
       "dn: " + Server("EX02") + "\nchangetype: modify\nreplace: networkAddress\nnetworkAddress: netbios:EX02\n",
       [](DagInfo& dag) {
         // The attribute is present but lacks a value of the needed kind, hence a code other than
         // the one for a missing attribute. The next case is the reverse: a member needs both a
         // NetBIOS and a DNS value.
         Nodes nodes;
         dag.GetNodeList(nodes, false);
       },
       kLdapParameterNotFound, L"The required parameter 'networkAddress' is not found in LDAP entry"},
      {"a member without a NetBIOS address",
       "dn: " + Server("EX02") +
           "\nchangetype: modify\nreplace: networkAddress\nnetworkAddress: ncacn_ip_tcp:ex02.corp.example.com\n",
       [](DagInfo& dag) {
         Nodes nodes;
         dag.GetNodeList(nodes, false);
       },
       kLdapParameterNotFound, L"The required parameter 'networkAddress' is not found in LDAP entry"},
      {"a database without its owner", "dn: " + Database("DB01") + "\nchangetype: modify\ndelete: msExchOwningServer\n",
       [](DagInfo& dag) {
         std::vector<std::shared_ptr<ClusterInfo>> databases;
         dag.GetDatabases(databases);
         databases.at(0)->GetOwner();
       },
       kEntryAttributeMissing, L"does not have attribute 'msExchOwningServer'."},
      {"a copy without its server", "dn: " + copy + "\nchangetype: modify\ndelete: msExchHostServerLink\n",
       [](DagInfo& dag) {
         std::vector<std::shared_ptr<ClusterInfo>> databases;
         dag.GetDatabases(databases);
         const auto earlier = std::make_shared<ServerInfo>();
         Nodes copies = {earlier};
         // Caught here only so that the partly filled list can be examined. The failing copy is
         // EX02, the second one, so ORVA-SRV has already been added by then.
         const Common::Error error = ErrorOf([&] { databases.at(0)->GetNodeList(copies, false); });
         // Emptied first: only the copy read before the failure is there.
         ASSERT_EQ(1u, copies.size());
         EXPECT_EQ(L"ORVA-SRV", copies[0]->Name);
         // Thrown again so that the ErrorOf in the loop below receives it and the table's code and
         // text are checked as in the other cases.
         throw error;
       },
       kEntryAttributeMissing, L"does not have attribute 'msExchHostServerLink'."},
      {"a DAG left without members",
       "dn: " + Server("EX02") + "\nchangetype: modify\ndelete: msExchMDBAvailabilityGroupLink\n\n" + "dn: " +
           Server("ORVA-SRV") + "\nchangetype: modify\ndelete: msExchMDBAvailabilityGroupLink\n",
       [](DagInfo& dag) { dag.GetNetworkAddress(); }, kDagConfigurationInvalid,
       L"The configuration of Microsoft Exchange cluster 'DAG01' is invalid or is being updated."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the seeded directory.
    slapd_.Stop();
    // Changes would otherwise pile up: EX02 without its objectGUID, left from the first case,
    // would raise that error in the member cases that follow.
    ORVA_REQUIRE_PEER(slapd_.Start(Seed()));
    ASSERT_TRUE(Change(c.change));
    // The item dates from before the restart, and its record is fetched anew for each case. The
    // temporary pointer lives until the whole expression ends, so the reference given to the
    // action stays valid.
    const Common::Error error = ErrorOf([&] { c.action(*item_->GetDagInfo()); });
    EXPECT_EQ(c.code, error.GetCode()) << error.GetFullTextUtf8();
    const std::wstring text = error.GetText();
    const std::wstring end = c.textEnd;
    EXPECT_NE(std::wstring::npos, text.find(end)) << error.GetFullTextUtf8();
  }
}

TEST_F(DatabaseAvailabilityGroup, ListsAreEmptiedAlsoWhenTheDirectoryFails) {
  slapd_.Stop();
  Nodes nodes = {std::make_shared<ServerInfo>()};
  // One null element is enough to make the list non-empty, so the check below can show that it was
  // cleared before the directory failed.
  std::vector<std::shared_ptr<ClusterInfo>> databases = {nullptr};
  EXPECT_TRUE(ErrorOf([&] { dag_->GetNodeList(nodes, false); }).IsSet());
  EXPECT_TRUE(ErrorOf([&] { dag_->GetDatabases(databases); }).IsSet());
  EXPECT_TRUE(nodes.empty());
  EXPECT_TRUE(databases.empty());
}

// Without a cluster accessor the record opens the cluster a member names and
// keeps it once it opened.
TEST_F(DatabaseAvailabilityGroup, ARecordWithoutAnAccessorOpensTheMembersCluster) {
  auto dag = std::make_shared<Detail::DagInfoImpl>(factory_, std::shared_ptr<DedIzeriz::LdapEntry>(
                                                                 factory_->GetEntry(Wide(Dag("DAG01")))),
                                                   std::make_shared<Detail::GetCurrentNodeStrategy>(), nullptr, nullptr);
  Nodes nodes;
  // Without states the members are listed from the directory alone, which works with no cluster at
  // all. Whatever the cluster would have added stays unset.
  dag->GetNodeList(nodes, false);
  ASSERT_EQ(2u, nodes.size());
  EXPECT_FALSE(nodes[0]->IsCurrentNode) << "undecided";
  EXPECT_TRUE(nodes[0]->IpAddresses.empty());
  // The cluster answers to its name and its nodes' names, not to DNS names.
  EXPECT_FALSE(dag->IsClusterReachable());
  // IsClusterReachable turns this failure into false, but a list with states cannot be completed
  // without the cluster and raises it.
  EXPECT_TRUE(DedIzeriz::IsClusterServerUnavailableError(ErrorOf([&] { dag->GetNodeList(nodes, true); })));
  // The plain name is one the cluster answers to. The replace drops all old values, so the NetBIOS
  // one is written again; without it listing the members would raise an error for a missing
  // networkAddress.
  ASSERT_TRUE(Change("dn: " + Server("ORVA-SRV") +
                     "\nchangetype: modify\nreplace: networkAddress\nnetworkAddress: ncacn_ip_tcp:ORVA-SRV\n"
                     "networkAddress: netbios:ORVA-SRV\n"));
  EXPECT_TRUE(dag->IsClusterReachable());
  EXPECT_EQ(L"DAG01", dag->GetNetworkAddress()) << "a first member without a domain adds none";
  dag->GetNodeList(nodes, true);
  EXPECT_EQ(ServerInfo::Online, nodes[0]->State);
  EXPECT_EQ(ServerInfo::Offline, nodes[1]->State) << "the cluster kept from the first member answers";
}

}  // namespace
