/*
 * Runs the whole Exchange query against a test directory, with the machine's registry and, for a
 * DAG, its cluster seeded to go with it. The fixture's Seed gives the LDIF text of the directory,
 * and its Query hands over a factory bound to that directory instead of the domain's. The registry
 * has to be seeded before the query, because it decides whether there is an Exchange server to
 * look up.
 */
#include "discovery/exchange/exchange_info.h"

#include <gtest/gtest.h>

#include "discovery/exchange/exchange_directory.h"

namespace {

using namespace ExchangeTest;
using namespace MsExchangeBackup;

class ExchangeInfoOverADirectory : public ExchangeDirectoryTest {
 protected:
  std::string Seed() const override { return Ldif({"organisation.ldif", "standalone.ldif"}); }

  bool Query(ExchangeServerConfiguration& configuration) {
    // The test directory in place of the domain's.
    const std::wstring uri = Wide(slapd_.LdapiUri());
    // The uri is captured by value, so the function that makes the factory does not depend on this
    // local variable.
    return EnterpriseInstaller::ExchangeInfoImpl([uri] {
             return std::shared_ptr<DedIzeriz::LdapFactory>(DedIzeriz::CreateLdapFactoryForServer(uri));
           })
        .Query(configuration);
  }
};

TEST_F(ExchangeInfoOverADirectory, NoExchangeOnThisMachine) {
  // The directory is the same as in the next test; only the registry values are missing, and that
  // alone gives false.
  ExchangeServerConfiguration configuration;
  EXPECT_FALSE(Query(configuration));
  EXPECT_EQ(nullptr, configuration.serverInfo);
}

TEST_F(ExchangeInfoOverADirectory, AStandaloneServer) {
  SeedExchangeSetup(L"15.1.2507.6");
  ExchangeServerConfiguration configuration;
  // Stops the test on failure, since the checks below dereference pointers that the query has to
  // fill.
  ASSERT_TRUE(Query(configuration));
  EXPECT_EQ(kExchange2016, configuration.versionCode);
  EXPECT_EQ(true, configuration.mailboxRole);
  EXPECT_EQ(L"Version 15.1 (Build 2507.6)", configuration.serialNumber);
  ASSERT_NE(nullptr, configuration.serverInfo);
  EXPECT_EQ(AsDn(Server("ORVA-SRV")), AsDn(configuration.serverInfo->DistinguishedName));
  EXPECT_EQ(ServerInfo::Online, configuration.serverInfo->State);
  ASSERT_NE(nullptr, configuration.discoveryItem);
  EXPECT_EQ(DiscoveryItem::Server, configuration.discoveryItem->GetType());
  // The path was seeded with a trailing backslash, which is cut off here.
  EXPECT_EQ(L"C:\\Program Files\\Microsoft\\Exchange Server\\V15", configuration.installationFolder);
  EXPECT_EQ(L"C:\\Program Files\\Microsoft\\Exchange Server\\V15\\Bin", configuration.binFolder);
}

// Changes only the directory text; Query is inherited and reads whatever this Seed supplies.
class ExchangeInfoOverADag : public ExchangeInfoOverADirectory {
 protected:
  std::string Seed() const override { return Ldif({"organisation.ldif", "dag.ldif"}); }
};

TEST_F(ExchangeInfoOverADag, AMemberOfADag) {
  // Sets up the cluster DAG01 with ORVA-SRV as a node that is up; the discovery item below must
  // carry the same name.
  SeedDagCluster();
  SeedExchangeSetup(L"15.2.1118.7");
  ExchangeServerConfiguration configuration;
  ASSERT_TRUE(Query(configuration));
  EXPECT_EQ(kExchange2019, configuration.versionCode);
  EXPECT_EQ(L"Version 15.2 (Build 1118.7)", configuration.serialNumber);
  ASSERT_NE(nullptr, configuration.discoveryItem);
  EXPECT_EQ(DiscoveryItem::Dag, configuration.discoveryItem->GetType());
  EXPECT_EQ(L"DAG01", configuration.discoveryItem->GetName());
  EXPECT_EQ(true, configuration.serverInfo->IsCurrentNode);
}

// The registry says Exchange is here; the directory does not know this
// machine's mailbox server.
TEST_F(ExchangeInfoOverADirectory, AMailboxServerTheDirectoryDoesNotKnow) {
  SeedExchangeSetup(L"15.1.2507.6");
  ASSERT_TRUE(DropMailboxRole());
  ExchangeServerConfiguration configuration;
  // The configuration is filled by reference, so the version read before the failure can still be
  // checked afterwards.
  const Common::Error error = ErrorOf([&] { Query(configuration); });
  EXPECT_EQ(kMailboxRoleNotRegistered, error.GetCode()) << error.GetFullTextUtf8();
  EXPECT_EQ(L"The mailbox role is not registered.", error.GetText());
  EXPECT_EQ(kExchange2016, configuration.versionCode) << "what the registry said stays";
}

TEST_F(ExchangeInfoOverADirectory, AnUnreachableDirectoryCarriesTheDetailsCode) {
  SeedExchangeSetup(L"15.1.2507.6");
  // Stopped only now, after the fixture has started it, so the registry still reports Exchange and
  // the directory alone fails.
  slapd_.Stop();
  ExchangeServerConfiguration configuration;
  const Common::Error error = ErrorOf([&] { Query(configuration); });
  EXPECT_FALSE(error.FindByCode(DedIzeriz::kDomainControllerUnavailable).IsEmpty()) << error.GetFullTextUtf8();
}

}  // namespace
