/*
 * Checks the validators that decide whether Exchange Server, .NET and Windows PowerShell on a
 * machine are good enough. A validator returns an empty error on success and a chain of codes for
 * a failed prerequisite, while some unreadable registry contents are raised instead. The tests
 * therefore compare Codes for returned errors and RaisedCode for raised ones. Where the registry
 * matters, the TestMachine has to exist and be seeded before Validate runs.
 */
#include <gtest/gtest.h>

#include "core/error/trace.h"
#include "discovery/diagnostics/registry_fixture.h"
#include "discovery/diagnostics/registry_value_validator.h"
#include "discovery/exchange/installation_validator.h"
#include "discovery/exchange/powershell_validators.h"
#include "support/machine_fixture.h"
#include "support/trace_capture.h"

namespace {

using DedIzeriz::Version;
using DiagnosticsTest::Codes;
using MsExchangeBackup::ExchangeServerConfiguration;

const std::wstring kMailboxRole = L"SOFTWARE\\Microsoft\\ExchangeServer\\v15\\MailboxRole";
const std::wstring kNdp = L"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP";
const std::wstring kPs1 = L"SOFTWARE\\Microsoft\\PowerShell\\1";
const std::wstring kPs3 = L"SOFTWARE\\Microsoft\\PowerShell\\3";

using TestSupport::TraceCapture;

// Gives 0 when nothing was raised. An error that the action merely returns is dropped, so this
// tells a raised failure from a returned one.
std::uint32_t RaisedCode(const std::function<void()>& action) {
  try {
    action();
  } catch (const Common::Error& e) {
    return e.GetCode();
  }
  return 0;
}

ExchangeServerConfiguration Configuration(int code, std::optional<bool> mailbox) {
  ExchangeServerConfiguration c;
  c.versionCode = code;
  c.mailboxRole = mailbox;
  return c;
}

// A strategy as the inspector's: records what reaches it.
class RecordingStrategy : public DedIzeriz::ErrorHandlingStrategy {
 public:
  Common::Error OnError(const Common::Error& error) override {
    seen.push_back(Codes(error));
    return error;
  }
  // One entry for each call, holding the codes of the whole chain.
  std::vector<std::vector<std::uint32_t>> seen;
};

TEST(InstallationValidator, VersionMailboxRoleAndCumulativeUpdate) {
  using namespace Exchange::Diagnostics::Impl;
  using namespace DedIzeriz::Diagnostics;
  struct Case {
    const char* name;
    int code;
    std::optional<bool> mailbox;
    const wchar_t* configuredVersion;  // null: no MailboxRole key
    std::vector<std::uint32_t> chain;
  } cases[] = {
      // A version text that is no version shows whether the registry was read.
      {"not installed: the registry is not read", 0, true, L"garbage", {kInstallationInvalid, kExchangeNotInstalled}},
      {"no mailbox role detected", 3, std::nullopt, nullptr, {kInstallationInvalid, kMailboxRoleMissing}},
      {"mailbox role false", 4, false, L"15.0.620.29", {kInstallationInvalid, kMailboxRoleMissing}},
      {"2010: the registry is not read", 3, true, L"garbage", {}},
      {"2016: the registry is not read", 5, true, L"garbage", {}},
      {"2013 before CU1", 4, true, L"15.0.516.32", {kCumulativeUpdateMissing, kRegistryValueMismatch}},
      {"2013 with CU1", 4, true, L"15.0.620.29", {}},
      {"2013 later", 4, true, L"15.0.1497.2", {}},
      {"2013 without the key", 4, true, nullptr, {kCumulativeUpdateMissing, kRegistryKeyMissing}},
      {"2013 with a version that is no version", 4, true, L"garbage", {DedIzeriz::kNotAVersion}},
  };
  for (const Case& c : cases) {
    TestMachine machine;
    if (c.configuredVersion) Seed(kMailboxRole, L"ConfiguredVersion", std::wstring(c.configuredVersion));
    const auto validator = CreateInstallationValidator(Configuration(c.code, c.mailbox));
    // An unreadable version is returned here and not raised, as a chain of its own without the
    // update error around it.
    EXPECT_EQ(c.chain, Codes(validator->Validate())) << c.name;
  }
}

TEST(InstallationValidator, TextsOfTheInstallationFailure) {
  // No TestMachine is needed, because version code 0 is refused before the registry is read.
  const Common::Error e = Exchange::Diagnostics::Impl::CreateInstallationValidator(Configuration(0, true))->Validate();
  EXPECT_EQ(L"Failed to validate the Microsoft Exchange Server installation.", e.GetText());
  EXPECT_EQ(L"Microsoft Exchange Server is not installed or has an unsupported version. Agent for Exchange supports "
            L"Microsoft Exchange Server 2007 or later.",
            e.GetCause().GetText());
  const Common::Error role = Exchange::Diagnostics::Impl::CreateInstallationValidator(Configuration(6, {}))->Validate();
  EXPECT_EQ(L"The mailbox role is not installed.", role.GetCause().GetText());
  TestMachine machine;
  const Common::Error update = Exchange::Diagnostics::Impl::CreateInstallationValidator(Configuration(4, true))->Validate();
  EXPECT_EQ(L"Cumulative Update 1 for Microsoft Exchange Server 2013 is not installed.", update.GetText());
}

// As the inspector runs it: lenient AND, silent, its own strategy.
TEST(InstallationValidator, UnderALenientCompositeOnlyUserFailuresReachTheStrategy) {
  struct Case {
    const char* name;
    int code;
    const wchar_t* configuredVersion;
    std::vector<std::vector<std::uint32_t>> seen;
    std::vector<std::uint32_t> traced;
  } cases[] = {
      {"missing update", 4, L"15.0.516.32", {{0x5B007C, 0x15D0775}}, {}},
      {"not installed", 0, nullptr, {{0x5B089C, 0x5B0020}}, {}},
      {"unreadable version: traced, not reported", 4, L"garbage", {}, {DedIzeriz::kNotAVersion}},
  };
  for (const Case& c : cases) {
    TestMachine machine;
    TraceCapture capture;
    if (c.configuredVersion) Seed(kMailboxRole, L"ConfiguredVersion", std::wstring(c.configuredVersion));
    auto strategy = std::make_shared<RecordingStrategy>();
    auto composite = DedIzeriz::Diagnostics::CreateLenientAndValidation();
    composite->Add(Exchange::Diagnostics::Impl::CreateInstallationValidator(Configuration(c.code, true)),
                   DedIzeriz::EHM_SILENT, strategy);
    // The lenient composite returns success in all three rows, even when a validator has failed,
    // so a caller has to look at the strategy to learn of it.
    EXPECT_TRUE(composite->Validate().IsEmpty()) << c.name;
    EXPECT_EQ(c.seen, strategy->seen) << c.name;
    EXPECT_EQ(c.traced, TraceCapture::Traced()) << c.name;
  }
}

TEST(DotNetVersion, FirstInstalledVersionNotLowerThanRequired) {
  TestMachine machine;
  // CDF has Install 1 but is passed over, while vNext in a later test is taken for a version and
  // raises.
  Seed(kNdp + L"\\CDF", L"Install", 1u);
  Seed(kNdp + L"\\v2.0.50727", L"Install", 1u);
  Seed(kNdp + L"\\V3.5", L"Install", 1u);
  // For version 4 the value is found in the Full subkey, and the key then counts as 4.0.0.0.
  Seed(kNdp + L"\\v4\\Full", L"Install", 1u);
  Seed(kNdp + L"\\v4.0", L"Other", 1u);
  Seed(kNdp + L"\\v4.5", L"Install", 0u);
  Seed(kNdp + L"\\v4.6\\Full", L"Other", 1u);
  using Found = Core::Optional<Version>;
  EXPECT_EQ(Found(Version{4, 0, 0, 0}), DedIzeriz::FindInstalledDotNetVersion({4, 0, 0, 0}));
  EXPECT_EQ(Found(Version{3, 5, 0, 0}), DedIzeriz::FindInstalledDotNetVersion({3, 5, 0, 0}));
  // 2.0.50727, 3.5 and 4.0 all satisfy 1.0, and the first match is returned, not the highest.
  EXPECT_EQ(Found(Version{2, 0, 50727, 0}), DedIzeriz::FindInstalledDotNetVersion({1, 0, 0, 0}));
  EXPECT_FALSE(DedIzeriz::FindInstalledDotNetVersion({4, 5, 0, 0})) << "4.5 has Install 0, 4.6 no Install";
  EXPECT_TRUE(DedIzeriz::Diagnostics::CreateDotNetVersionValidator({4, 0, 0, 0})->Validate().IsEmpty());
  const Common::Error missing = DedIzeriz::Diagnostics::CreateDotNetVersionValidator({4, 8, 0, 0})->Validate();
  EXPECT_EQ(std::vector<std::uint32_t>{DedIzeriz::kDotNetTooOld}, Codes(missing));
  EXPECT_EQ(L"Unsupported .NET version. The .NET version must be 4.8.0.0 or later.", missing.GetText());
  EXPECT_TRUE(DedIzeriz::Diagnostics::ErrorIsReturnCode(missing));
}

TEST(DotNetVersion, NothingInstalled) {
  // Three ways to have too little: each must end in the same text about the required version, with
  // no registry error let through.
  struct Case {
    const char* name;
    void (*seed)();
  } cases[] = {
      {"no NDP key", [] {}},
      {"only 2.0", [] { Seed(kNdp + L"\\v2.0.50727", L"Install", 1u); }},
      {"NDP without subkeys", [] { Seed(kNdp, L"Other", 1u); }},
  };
  for (const Case& c : cases) {
    TestMachine machine;
    c.seed();
    const Common::Error e = DedIzeriz::Diagnostics::CreateDotNetVersionValidator({3, 5, 0, 0})->Validate();
    EXPECT_EQ(L"Unsupported .NET version. The .NET version must be 3.5.0.0 or later.", e.GetText()) << c.name;
  }
}

TEST(DotNetVersion, ASearchFailureIsRaisedAndKept) {
  TestMachine machine;
  // The name begins with v, so the rest is read as a version, and Next is none.
  Seed(kNdp + L"\\vNext", L"Install", 1u);
  const auto validator = DedIzeriz::Diagnostics::CreateDotNetVersionValidator({3, 5, 0, 0});
  EXPECT_EQ(DedIzeriz::kNotAVersion, RaisedCode([&] { validator->Validate(); }));
  // The key must really be gone: otherwise the next call could raise because of it, and not
  // because the error was kept.
  ASSERT_FALSE(Common::RegistryDeleteSubkey(Platform::HKEY_LOCAL_MACHINE, kNdp + L"\\vNext").IsSet());
  Seed(kNdp + L"\\v4\\Full", L"Install", 1u);
  EXPECT_EQ(DedIzeriz::kNotAVersion, RaisedCode([&] { validator->Validate(); })) << "searched once, error kept";
  EXPECT_TRUE(DedIzeriz::Diagnostics::CreateDotNetVersionValidator({3, 5, 0, 0})->Validate().IsEmpty());

  TestMachine other;
  // Install holds text where the other tests store a number, and this is raised instead of being
  // read as not installed.
  Seed(kNdp + L"\\v4", L"Install", std::wstring(L"1"));
  EXPECT_EQ(Common::kRegistryValueTypeMismatch,
            RaisedCode([] { DedIzeriz::FindInstalledDotNetVersion({3, 5, 0, 0}); }));
}

TEST(PowerShellPrerequisites, PresenceThenVersionThenDotNet) {
  // The checks run in the order presence, engine version, .NET, and the first failure is returned.
  // Code 0 means success, and a null text leaves the wording unchecked.
  struct Case {
    const char* name;
    void (*seed)();
    std::uint32_t code;
    const wchar_t* text;
  } cases[] = {
      {"nothing", [] {}, MsExchange::kPowerShellMissing,
       L"Windows PowerShell is missing or corrupted on this machine. This could happen as a result of Microsoft "
       L"Exchange upgrade. Please repair or re-install Windows PowerShell. For more details, see Tarnwell Knowledge "
       L"Base."},
      {"Install 0 in the 64-bit view hides the 32-bit 1",
       [] {
         // The 64-bit value decides once it exists; the 32-bit one counts when it is missing, as
         // in the engine 2.0 row.
         Seed(kPs1, L"Install", 0u);
         Seed(L"SOFTWARE\\WOW6432Node\\Microsoft\\PowerShell\\1", L"Install", 1u);
       },
       MsExchange::kPowerShellMissing, nullptr},
      {"engine 1.0",
       [] {
         Seed(kPs1, L"Install", 1u);
         Seed(kPs1 + L"\\PowerShellEngine", L"PowerShellVersion", std::wstring(L"1.0"));
       },
       MsExchange::kPowerShellTooOld,
       L"An unsupported version of Windows PowerShell is installed on this machine. The version must be 2.0.0.0 or "
       L"later."},
      {"engine 2.0 in the 32-bit view, no .NET",
       [] {
         Seed(L"SOFTWARE\\WOW6432Node\\Microsoft\\PowerShell\\1", L"Install", 1u);
         Seed(kPs1 + L"\\PowerShellEngine", L"PowerShellVersion", std::wstring(L"2.0"));
       },
       DedIzeriz::kDotNetTooOld, L"Unsupported .NET version. The .NET version must be 3.5.0.0 or later."},
      {"an engine text that is no version counts as that key's failure",
       [] {
         Seed(kPs3, L"Install", 1u);
         // This text cannot be read as a version, but 5.1.17763.1 from the other key still meets
         // the limit, so one bad key does not spoil the result.
         Seed(kPs1 + L"\\PowerShellEngine", L"PowerShellVersion", std::wstring(L"two"));
         Seed(kPs3 + L"\\PowerShellEngine", L"PowerShellVersion", std::wstring(L"5.1.17763.1"));
         Seed(kNdp + L"\\v4\\Full", L"Install", 1u);
       },
       0, nullptr},
      {"complete",
       [] {
         Seed(kPs3, L"Install", 1u);
         Seed(kPs3 + L"\\PowerShellEngine", L"PowerShellVersion", std::wstring(L"5.1.17763.1"));
         Seed(kNdp + L"\\v4\\Full", L"Install", 1u);
       },
       0, nullptr},
  };
  for (const Case& c : cases) {
    TestMachine machine;
    c.seed();
    const Common::Error e = MsExchange::CreatePowerShellPrerequisitesValidator()->Validate();
    EXPECT_EQ(c.code, e.GetCode()) << c.name;
    if (c.text) {
      EXPECT_EQ(std::wstring(c.text), e.GetText()) << c.name;
    }
    if (c.code != 0) {
      EXPECT_TRUE(DedIzeriz::Diagnostics::ErrorIsReturnCode(e)) << c.name;
    }
  }
}

TEST(PowerShellVersion, FailedPresenceTracesBothKeys) {
  TestMachine machine;
  TraceCapture capture;
  const Common::Error e = MsExchange::CreatePowerShellVersionValidator({2, 0, 0, 0})->Validate();
  EXPECT_EQ(std::vector<std::uint32_t>{MsExchange::kPowerShellMissing}, Codes(e));
  // The two traces stand for the two PowerShell keys, neither of which exists; the returned error
  // has only its own code, without these as causes.
  EXPECT_EQ((std::vector<std::uint32_t>{DedIzeriz::Diagnostics::kRegistryKeyMissing,
                                        DedIzeriz::Diagnostics::kRegistryKeyMissing}),
            TraceCapture::Traced());
}

TEST(PowerShellValidator, TheAdapterRuntimeOfTheExchangeVersion) {
  // The rows stand at the edges of the accepted ranges: 3, 144 and 147 need runtime 3.5, 4 and 6
  // need 4.0, while 2, 7, 143 and 148 are refused.
  struct Case {
    int code;
    std::optional<Version> runtime;  // none: 0x5B0008
  } cases[] = {{0, {}},          {2, {}},          {3, {{3, 5, 0, 0}}},   {4, {{4, 0, 0, 0}}}, {6, {{4, 0, 0, 0}}},
               {7, {}},          {143, {}},        {144, {{3, 5, 0, 0}}}, {147, {{3, 5, 0, 0}}}, {148, {}}};
  for (const Case& c : cases) {
    if (c.runtime) {
      EXPECT_EQ(*c.runtime, MsExchange::GetComPsAdapterRuntimeVersion(c.code)) << c.code;
    } else {
      EXPECT_EQ(MsExchange::kUnsupportedExchange, RaisedCode([&] { MsExchange::GetComPsAdapterRuntimeVersion(c.code); }))
          << c.code;
    }
  }
  TestMachine machine;
  // Only .NET 3.5 is seeded and no PowerShell key, so the two successes below show that this
  // validator does not ask for one.
  Seed(kNdp + L"\\v3.5", L"Install", 1u);
  EXPECT_TRUE(MsExchange::CreatePowerShellValidator(3)->Validate().IsEmpty());
  EXPECT_TRUE(MsExchange::CreatePowerShellValidator(145)->Validate().IsEmpty());
  // Code 5 needs runtime 4.0, which 3.5 does not reach; the .NET error becomes the cause of the
  // PowerShell one.
  const Common::Error e = MsExchange::CreatePowerShellValidator(5)->Validate();
  EXPECT_EQ((std::vector<std::uint32_t>{MsExchange::kPowerShellMissing, DedIzeriz::kDotNetTooOld}), Codes(e));
  EXPECT_TRUE(DedIzeriz::Diagnostics::ErrorIsReturnCode(e));
  EXPECT_EQ(MsExchange::kUnsupportedExchange, RaisedCode([] { MsExchange::CreatePowerShellValidator(2)->Validate(); }));
  EXPECT_EQ(L"An unsupported version of Microsoft Exchange Server. Agent for Exchange supports Microsoft Exchange "
            L"Server 2007 or later.",
            [] {
              // The text is taken from the raised error; the empty string after the block makes
              // the comparison fail if nothing is raised.
              try {
                MsExchange::GetComPsAdapterRuntimeVersion(2);
              } catch (const Common::Error& e) {
                return e.GetText();
              }
              return std::wstring();
            }());
}

}  // namespace
