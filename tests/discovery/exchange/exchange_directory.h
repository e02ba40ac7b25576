#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "discovery/cluster_seed.h"
#include "discovery/ldap/directory_fixture.h"
#include "discovery/ldap/ldap_dn.h"
#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/machine_fixture.h"

// An Exchange organisation in a test directory, read by this machine: the
// emulated domain member ORVA-SRV.corp.example.com, with the caller's own
// identity over the server's socket.
namespace ExchangeTest {

inline constexpr char kConfiguration[] = "CN=Configuration,DC=example,DC=test";
inline constexpr char kServers[] = "CN=Servers,CN=Exchange,CN=Configuration,DC=example,DC=test";
inline constexpr char kDags[] = "CN=Database Availability Groups,CN=Exchange,CN=Configuration,DC=example,DC=test";
inline constexpr char kDatabases[] = "CN=Databases,CN=Exchange,CN=Configuration,DC=example,DC=test";

inline std::string Server(const std::string& name) { return "CN=" + name + "," + kServers; }
inline std::string Dag(const std::string& name) { return "CN=" + name + "," + kDags; }
inline std::string Database(const std::string& name) { return "CN=" + name + "," + kDatabases; }
inline std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }
// slapd names attribute types in lower case, Active Directory in capitals:
// DNs are compared as DNs.
inline DedIzeriz::LdapDnType AsDn(const std::string& dn) { return DedIzeriz::LdapDnType(Wide(dn)); }
inline DedIzeriz::LdapDnType AsDn(const std::wstring& dn) { return DedIzeriz::LdapDnType(dn); }

// The LDIF files beside the tests, joined.
inline std::string Ldif(std::initializer_list<const char*> files) {
  std::string ldif;
  for (const char* file : files) {
    const std::string text = TestSupport::ReadFile(TestSupport::SourceDir() + "/tests/discovery/exchange/ldif/" + file);
    EXPECT_FALSE(text.empty()) << file;
    ldif += text + "\n";
  }
  return ldif;
}

// A GUID whose 16 bytes count up from first, as the LDIF files write them.
inline Common::Guid CountingGuid(std::uint8_t first) {
  std::uint8_t bytes[16];
  for (int i = 0; i < 16; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  Common::Guid guid;
  std::memcpy(&guid, bytes, sizeof bytes);
  return guid;
}

// The failover cluster of the DAG on this machine: ORVA-SRV up, EX02 down.
inline void SeedDagCluster() {
  SeedClusterService(Platform::Win32::SERVICE_RUNNING);
  Seed(L"SYSTEM\\Cluster", L"ClusterName", std::wstring(L"DAG01"));
  SeedNode(L"ORVA-SRV", L"1", 0);
  SeedNode(L"EX02", L"2", 1);
  Seed(L"SYSTEM\\Cluster\\Nodes\\ORVA-SRV\\Interfaces\\ORVA-SRV - Ethernet", L"IPv4Addresses",
       std::vector<std::wstring>{L"10.0.0.1"});
  Seed(L"SYSTEM\\Cluster\\Nodes\\EX02\\Interfaces\\EX02 - Ethernet", L"IPv4Addresses",
       std::vector<std::wstring>{L"10.0.0.2", L"10.0.1.2"});
}

// This machine's Exchange Server 2016 or 2019 in the registry.
inline void SeedExchangeSetup(const wchar_t* configuredVersion) {
  Seed(L"SOFTWARE\\Microsoft\\ExchangeServer\\v15\\MailboxRole", L"ConfiguredVersion", std::wstring(configuredVersion));
  Seed(L"SOFTWARE\\Microsoft\\ExchangeServer\\v15\\Setup", L"Services",
       std::wstring(L"C:\\Program Files\\Microsoft\\Exchange Server\\V15\\"));
}

class ExchangeDirectoryTest : public DirectoryTest {
 protected:
  void SetUp() override {
    DirectoryTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    factory_ = ExternalFactory();
  }

  // Changes the running directory (LDIF records, "changetype" allowed); the
  // caller ends the test when it fails (ASSERT_TRUE).
  [[nodiscard]] ::testing::AssertionResult Change(const std::string& ldif) {
    if (const TestSupport::PeerProblem problem = slapd_.Add(ldif)) {
      return ::testing::AssertionFailure() << "the directory refused the change: " << problem.reason;
    }
    return ::testing::AssertionSuccess();
  }
  // Only this test's own server object loses its mailbox role.
  [[nodiscard]] ::testing::AssertionResult DropMailboxRole() {
    return Change("dn: " + Server("ORVA-SRV") +
                  "\nchangetype: modify\nreplace: msExchCurrentServerRoles\nmsExchCurrentServerRoles: 4\n");
  }

  TestMachine machine_{"domain-member"};
  std::shared_ptr<DedIzeriz::LdapFactory> factory_;
};

}  // namespace ExchangeTest
