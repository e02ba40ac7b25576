#include "discovery/exchange/domain_directory.h"

#include <gtest/gtest.h>

#include "discovery/exchange/exchange_directory.h"
#include "discovery/exchange/exchange_info.h"

namespace {

using ExchangeTest::SeedExchangeSetup;

std::vector<std::uint32_t> Codes(const Common::Error& error) {
  std::vector<std::uint32_t> codes;
  for (Common::Error e = error; e.IsSet(); e = e.GetCause()) codes.push_back(e.GetCode());
  return codes;
}

// Outside a domain nothing is contacted: every request is a binding to an
// unknown domain, with the details code the inspector looks for.
TEST(ExchangeDomainDirectory, OutsideADomainEveryRequestFailsAsAnUnknownDomain) {
  TestMachine machine;
  const auto directory = DedIzeriz::CreateDomainDirectory();
  std::vector<std::wstring> dns = {L"earlier"};
  const Common::Error errors[] = {
      ErrorOf([&] { directory->GetContextDn(DedIzeriz::ConfigurationNamingContext); }),
      ErrorOf([&] { directory->GetEntry(L"CN=Servers"); }),
      ErrorOf([&] { directory->SearchEntries(L"CN=Configuration", L"(cn=*)", 0, dns); }),
  };
  for (const Common::Error& error : errors) {
    ASSERT_GE(Codes(error).size(), 2u) << error.GetFullTextUtf8();
    EXPECT_EQ(DedIzeriz::kLdapDomainNotFound, Codes(error)[0]);
    EXPECT_EQ(DedIzeriz::kDomainControllerUnavailable, Codes(error)[1]);
  }
  EXPECT_EQ(L"An LDAP binding error. Cannot find domain 'RootDSE'.", errors[0].GetText());
  EXPECT_TRUE(dns.empty());
  EXPECT_EQ(DedIzeriz::kInvalidLdapContext, ErrorOf([&] { directory->GetContextDn(4); }).GetCode());
}

// In a domain the query asks the domain controller the machine's locator names.
TEST(ExchangeDomainDirectory, InADomainTheControllerIsAsked) {
  TestMachine machine("domain-member");
  // A controller that refuses at once: nothing listens on port 1.
  Seed(L"SYSTEM\\CurrentControlSet\\Services\\Netlogon\\Parameters", L"PrimaryDomainController",
       std::wstring(L"127.0.0.1:1"));
  SeedExchangeSetup(L"15.1.2507.6");
  MsExchangeBackup::ExchangeServerConfiguration configuration;
  const Common::Error error = ErrorOf([&] { EnterpriseInstaller::ExchangeInfoImpl().Query(configuration); });
  EXPECT_EQ(DedIzeriz::kLdapBindingFailed, error.GetCode()) << error.GetFullTextUtf8();
  EXPECT_FALSE(error.FindByCode(DedIzeriz::kDomainControllerUnavailable).IsEmpty());
}

}  // namespace
