/*
 * Checks the validators for the Exchange installation, the .NET version and PowerShell against
 * registry values seeded on a TestMachine. Each test creates the machine, seeds it and only then
 * validates. An unmet requirement is mostly returned as a Common::Error with its causes, and an
 * empty error means success. Chain flattens such an error into codes that can be compared.
 */
#include <gtest/gtest.h>

#include "discovery/exchange/installation_validator.h"
#include "discovery/exchange/powershell_validators.h"
#include "registry_seed.h"
#include "support/machine_fixture.h"

namespace {

using MsExchangeBackup::ExchangeServerConfiguration;

const std::wstring kMailboxRole = L"SOFTWARE\\Microsoft\\ExchangeServer\\v15\\MailboxRole";
const std::wstring kNdp = L"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP";

// Codes run from the outermost error to its deepest cause. An empty error ends the loop at once
// and gives an empty list.
std::vector<std::uint32_t> Chain(const Common::Error& error) {
  std::vector<std::uint32_t> codes;
  for (Common::Error e = error; !e.IsEmpty(); e = e.GetCause()) codes.push_back(e.GetCode());
  return codes;
}

ExchangeServerConfiguration Configuration(int code, std::optional<bool> mailbox) {
  ExchangeServerConfiguration c;
  c.versionCode = code;
  c.mailboxRole = mailbox;
  return c;
}

TEST(InstallationValidator, VersionMailboxRoleAndCumulativeUpdate) {
  struct Case {
    const char* name;
    int code;
    // An empty optional is the case reported as a missing mailbox role; none of the rows uses
    // false.
    std::optional<bool> mailbox;
    const wchar_t* configuredVersion;  // null: no MailboxRole key
    std::vector<std::uint32_t> chain;
  } cases[] = {
      {"not installed", 0, true, nullptr, {0x5B089C, 0x5B0020}},
      {"no mailbox role", 3, std::nullopt, nullptr, {0x5B089C, 0x5B000C}},
      {"2010", 3, true, nullptr, {}},
      {"2013 before CU1", 4, true, L"15.0.516.32", {0x5B007C, 0x15D0775}},
      {"2013 with CU1", 4, true, L"15.0.620.29", {}},
      {"2013 later", 4, true, L"15.0.1497.2", {}},
      {"2013 without the key", 4, true, nullptr, {0x5B007C, 0x15D0773}},
  };
  for (const Case& c : cases) {
    // A new machine for each row, so a version seeded for one is not found by the next. The last
    // row depends on this, as it expects the key to be absent.
    TestMachine machine;
    // An absent key and a version that is too low share the outer code 0x5B007C and differ in the
    // cause: 0x15D0773 for the first, 0x15D0775 for 15.0.516.32.
    if (c.configuredVersion) Seed(kMailboxRole, L"ConfiguredVersion", std::wstring(c.configuredVersion));
    const auto validator = Exchange::Diagnostics::Impl::CreateInstallationValidator(Configuration(c.code, c.mailbox));
    const auto chain = Chain(validator->Validate());
    // Must hold before the next line, which steps that far into the chain. Only the leading codes
    // are compared, so further causes below them do not matter.
    ASSERT_GE(chain.size(), c.chain.size()) << c.name;
    EXPECT_EQ(c.chain, std::vector<std::uint32_t>(chain.begin(), chain.begin() + c.chain.size())) << c.name;
  }
}

TEST(DotNetVersion, FirstInstalledVersionNotLowerThanRequired) {
  TestMachine machine;
  Seed(kNdp + L"\\v2.0.50727", L"Install", 1u);
  Seed(kNdp + L"\\v3.5", L"Install", 1u);
  Seed(kNdp + L"\\v4\\Full", L"Install", 1u);
  Seed(kNdp + L"\\v4.0", L"Other", 1u);
  EXPECT_EQ((DedIzeriz::Version{4, 0, 0, 0}), DedIzeriz::FindInstalledDotNetVersion({4, 0, 0, 0}));
  // Versions 3.5 and 4.0 both meet this requirement. The first that is high enough is returned,
  // not the newest.
  EXPECT_EQ((DedIzeriz::Version{3, 5, 0, 0}), DedIzeriz::FindInstalledDotNetVersion({3, 5, 0, 0}));
  // Nothing seeded reaches 4.8, so the result is empty, and the validator below turns the same
  // situation into an error.
  EXPECT_FALSE(DedIzeriz::FindInstalledDotNetVersion({4, 8, 0, 0}));
  const Common::Error missing = DedIzeriz::Diagnostics::CreateDotNetVersionValidator({4, 8, 0, 0})->Validate();
  EXPECT_EQ(DedIzeriz::kDotNetTooOld, missing.GetCode());
  EXPECT_EQ(L"Unsupported .NET version. The .NET version must be 4.8.0.0 or later.", missing.GetText());
}

TEST(PowerShellPrerequisites, PresenceThenVersionThenDotNet) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and use only
    // constants of this file.
    void (*seed)();
    std::uint32_t code;
  } cases[] = {
      {"nothing", [] {}, MsExchange::kPowerShellMissing},
      {"engine 1.0",
       [] {
         Seed(L"SOFTWARE\\Microsoft\\PowerShell\\1", L"Install", 1u);
         Seed(L"SOFTWARE\\Microsoft\\PowerShell\\1\\PowerShellEngine", L"PowerShellVersion", std::wstring(L"1.0"));
       },
       MsExchange::kPowerShellTooOld},
      {"engine 2.0 in the 32-bit view, no .NET",
       [] {
         // PowerShell's presence is found in the 32-bit view while the engine version is in the
         // other one. Version 2.0 is high enough, so the check moves on and stops at .NET.
         Seed(L"SOFTWARE\\WOW6432Node\\Microsoft\\PowerShell\\1", L"Install", 1u);
         Seed(L"SOFTWARE\\Microsoft\\PowerShell\\1\\PowerShellEngine", L"PowerShellVersion", std::wstring(L"2.0"));
       },
       DedIzeriz::kDotNetTooOld},
      {"complete",
       [] {
         Seed(L"SOFTWARE\\Microsoft\\PowerShell\\3", L"Install", 1u);
         Seed(L"SOFTWARE\\Microsoft\\PowerShell\\3\\PowerShellEngine", L"PowerShellVersion", std::wstring(L"5.1.17763.1"));
         Seed(kNdp + L"\\v4\\Full", L"Install", 1u);
       },
       0},
  };
  for (const Case& c : cases) {
    TestMachine machine;
    c.seed();
    const Common::Error e = MsExchange::CreatePowerShellPrerequisitesValidator()->Validate();
    EXPECT_EQ(c.code, e.GetCode()) << c.name;
  }
}

TEST(PowerShellValidator, TheAdapterRuntimeOfTheExchangeVersion) {
  TestMachine machine;
  Seed(kNdp + L"\\v3.5", L"Install", 1u);
  // With only .NET 3.5 seeded, versions 3 and 145 pass. Version 5 fails below, and the cause in
  // its chain shows that 3.5 is too old for it.
  EXPECT_TRUE(MsExchange::CreatePowerShellValidator(3)->Validate().IsEmpty());
  EXPECT_TRUE(MsExchange::CreatePowerShellValidator(145)->Validate().IsEmpty());
  const Common::Error e = MsExchange::CreatePowerShellValidator(5)->Validate();
  EXPECT_EQ((std::vector<std::uint32_t>{MsExchange::kPowerShellMissing, DedIzeriz::kDotNetTooOld}), Chain(e));
  // A version that is not supported is thrown, not returned. The expression covers both calls, so
  // either of them may throw.
  EXPECT_THROW(MsExchange::CreatePowerShellValidator(2)->Validate(), Common::Error);
}

}  // namespace
