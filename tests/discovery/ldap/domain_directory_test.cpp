/*
 * Checks which server CreateLdapFactory turns to when it is given a domain or an empty name
 * instead of a server. Each test sets up a TestMachine, then seeds the registry values that name
 * the machine's domain and its controller, and only then creates the factory. The fixture's slapd
 * peer stands in for the domain controller, so getting one of its naming contexts back proves that
 * the lookup ended at that server.
 */
#include <gtest/gtest.h>

#include "discovery/ldap/directory_fixture.h"
#include "discovery/registry_seed.h"
#include "support/machine_fixture.h"

namespace {

using namespace DedIzeriz;
using LdapTest::SlapdPeer;

class DomainDirectory : public DirectoryTest {
 protected:
  LdapCredentials User() const { return {Wide(SlapdPeer::kUserDn), Wide(SlapdPeer::kUserPassword)}; }
  // The test's server as a host name ("127.0.0.1:<port>").
  std::wstring Host() const { return Wide(slapd_.TcpUri().substr(sizeof "ldap://" - 1)); }
};

TEST_F(DomainDirectory, AMemberReadsTheDirectoryOnItsDomainController) {
  TestMachine machine("domain-member");
  ::Seed(L"SYSTEM\\CurrentControlSet\\Services\\Netlogon\\Parameters", L"PrimaryDomainController", Host());
  EXPECT_EQ(Wide(SlapdPeer::kConfigurationDn),
            CreateLdapFactory(L"", User())->GetContextDn(ConfigurationNamingContext));
  // This test seeds nothing for CORP itself, so a domain given by a short name has to reach the
  // same controller as the empty name above.
  EXPECT_EQ(Wide(SlapdPeer::kSuffix), CreateLdapFactory(L"CORP", User())->GetContextDn(DefaultNamingContext));
}

TEST_F(DomainDirectory, AComputerWhoseDnsSuffixIsNotItsDomainReadsItsPrimaryDomain) {
  TestMachine machine("domain-member");
  // The locator knows no domain by the computer's own suffix.
  ::Seed(L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters", L"Domain", std::wstring(L"branch.example"));
  ::Seed(L"SYSTEM\\CurrentControlSet\\Services\\Netlogon\\Parameters", L"PrimaryDomainController", Host());
  EXPECT_EQ(Wide(SlapdPeer::kSuffix), CreateLdapFactory(L"", User())->GetContextDn(DefaultNamingContext));
  // A domain named by the caller takes the same way back to the primary domain as the computer's
  // own suffix does.
  EXPECT_EQ(Wide(SlapdPeer::kSuffix),
            CreateLdapFactory(L"elsewhere.example", User())->GetContextDn(DefaultNamingContext));
}

TEST_F(DomainDirectory, ADomainControllerAsksItsDomainByName) {
  TestMachine machine("domain-controller");
  // The machine's domain is named as the test's server; its locator would
  // name an unreachable controller.
  ::Seed(L"SYSTEM\\CurrentControlSet\\Services\\Tcpip\\Parameters", L"Domain", Host());
  ::Seed(L"SYSTEM\\CurrentControlSet\\Services\\Netlogon\\Parameters", L"DnsDomainName", Host());
  ::Seed(L"SYSTEM\\CurrentControlSet\\Services\\Netlogon\\Parameters", L"PrimaryDomainController",
         std::wstring(L"127.0.0.1:1"));
  // Only the domain name leads to the peer here. Had the path been built from
  // PrimaryDomainController, the connection would go to port 1 and no suffix would be read.
  EXPECT_EQ(Wide(SlapdPeer::kSuffix), CreateLdapFactory(L"", User())->GetContextDn(DefaultNamingContext));
}

}  // namespace
