/*
 * Runs the prerequisite checks for Exchange and Office 365 agents on simulated machines and
 * compares the messages they report. A TestMachine has to exist before registry values are
 * written, since they describe that machine, and a new one is made for each situation. What the
 * Exchange query finds is scripted through a fake, so an inspector sees any mix of discovery
 * result, PowerShell and .NET. Messages with code 1 are errors and those with code 0 are warnings;
 * the order of the messages is compared too.
 */
#include "installer/domain/inspection/exchange_inspectors.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/registry/registry_functions.h"
#include "discovery/exchange/domain_directory.h"
#include "installer/domain/inspection/recording_consumer.h"
#include "support/machine_fixture.h"

namespace {

using namespace EnterpriseInstaller;
using MsExchangeBackup::ExchangeServerConfiguration;

const wchar_t kRemoteOnly[] =
    L"<b>Environment check has failed</b>\nFailed to check whether Microsoft Exchange Server is installed. Agent for "
    L"Exchange will support only remote backup of mailboxes.";
// This text and the PowerShell one below have no line break, so Issues returns them whole and they
// are compared in full.
const wchar_t kRequired[] =
    L"Agent for Exchange can only be installed on a machine running Microsoft Exchange Server 2007 or later.";
const wchar_t kPowerShellMissing[] =
    L"Windows PowerShell is missing or corrupted on this machine. This could happen as a result of Microsoft "
    L"Exchange upgrade. Please repair or re-install Windows PowerShell. For more details, see Tarnwell Knowledge "
    L"Base.";

// The assertion sits in a helper, so a failed write leaves only this function. The test is marked
// as failed but goes on.
void SetRegistry(const std::wstring& key, const std::wstring& name, const Common::RegValueData& value) {
  ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, key, name, value).IsSet());
}

// dotNet is the key below NDP and may itself contain a backslash, as in "v4\\Full". Existing
// values are overwritten, which lets a test upgrade an older PowerShell in place.
void InstallPowerShell2AndDotNet(const wchar_t* dotNet) {
  SetRegistry(L"SOFTWARE\\Microsoft\\PowerShell\\1", L"Install", 1u);
  SetRegistry(L"SOFTWARE\\Microsoft\\PowerShell\\1\\PowerShellEngine", L"PowerShellVersion", std::wstring(L"2.0"));
  SetRegistry(std::wstring(L"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP\\") + dotNet, L"Install", 1u);
}

// Answers the Exchange query as scripted.
class FakeExchangeInfo : public ExchangeInfo {
 public:
  explicit FakeExchangeInfo(std::function<bool(ExchangeServerConfiguration&)> answer) : answer_(std::move(answer)) {}
  bool Query(ExchangeServerConfiguration& configuration) override { return answer_(configuration); }

 private:
  std::function<bool(ExchangeServerConfiguration&)> answer_;
};

// The mailbox role and a default server info are filled in, so cases differ only in versionCode.
// In the table below 4 stands for Exchange 2013 and 5 for 2016.
std::shared_ptr<ExchangeInfo> Found(int versionCode) {
  return std::make_shared<FakeExchangeInfo>([versionCode](ExchangeServerConfiguration& c) {
    c.versionCode = versionCode;
    c.mailboxRole = true;
    c.serverInfo = std::make_shared<MsExchangeBackup::ServerInfo>();
    return true;
  });
}

std::shared_ptr<ExchangeInfo> NotFound() {
  return std::make_shared<FakeExchangeInfo>([](ExchangeServerConfiguration&) { return false; });
}

// The outer error is the same for each code; only the cause changes. Different results for two
// codes therefore show that the inspector looks at the cause.
std::shared_ptr<ExchangeInfo> Raising(std::uint32_t code) {
  return std::make_shared<FakeExchangeInfo>([code](ExchangeServerConfiguration&) -> bool {
    Common::Error error(COMMON_ERROR_LOCATION, 0x5B0001, L"discovery failed");
    error.SetCause(Common::Error(COMMON_ERROR_LOCATION, code, L"cause"));
    throw error;
  });
}

// Keeps the code and the first line of each message, which is enough to tell them apart. When
// there is no line break, find returns npos and substr keeps the whole text.
std::vector<std::pair<std::int32_t, std::wstring>> Issues(const std::vector<Message>& messages) {
  std::vector<std::pair<std::int32_t, std::wstring>> issues;
  for (const auto& m : messages) issues.emplace_back(m.code, m.text.substr(0, m.text.find(L'\n')));
  return issues;
}

using Issue = std::pair<std::int32_t, std::wstring>;

TEST(ExchangeInspector, WindowsOlderThan2003Sp2StopsAtOnce) {
  TestMachine machine("win51-workstation");
  // The service pack number is in the high byte, so 1u << 8, or 0x100, means SP1.
  SetRegistry(L"SYSTEM\\CurrentControlSet\\Control\\Windows", L"CSDVersion", 1u << 8);
  // The single message shows that the check stops here. Exchange is not found either, and a check
  // that went on would have added messages about that.
  EXPECT_EQ((std::vector<Issue>{{1, L"<b>Windows 2003 SP2 or later is required</b>"}}),
            Issues(Examined(ExchangeInspector(NotFound()))));
}

// The Exchange result comes first, then its details, then PowerShell. A missing Exchange is only a
// warning when PowerShell is there, because remote backup remains possible; without PowerShell it
// becomes an error next to the PowerShell one. Only the cause for the unreachable domain
// controller adds a message of its own, while the other discovery failure reads the same as "not
// found".
TEST(ExchangeInspector, WhatEachOutcomeReports) {
  const Issue required{1, kRequired};
  const Issue powerShell{1, kPowerShellMissing};
  const Issue noDc{1, L"<b>Cannot access a domain controller</b>"};
  const Issue cu1{1, L"<b>Microsoft Exchange Server 2013 CU1 is required</b>"};
  struct Case {
    const char* name;
    std::shared_ptr<ExchangeInfo> info;
    const wchar_t* dotNet;  // null: no PowerShell and no .NET
    std::vector<Issue> expected;
  } cases[] = {
      {"not found, PowerShell there", NotFound(), L"v3.5", {{0, L"<b>Environment check has failed</b>"}}},
      {"not found, PowerShell missing", NotFound(), nullptr, {required, powerShell}},
      {"domain controller unreachable", Raising(0x15D007A), nullptr, {required, noDc, powerShell}},
      {"other discovery failure", Raising(0x5B000D), nullptr, {required, powerShell}},
      {"2013 without CU1", Found(4), nullptr, {required, cu1, powerShell}},
      {"2016 ready", Found(5), L"v4\\Full", {}},
  };
  for (const Case& c : cases) {
    // Made anew in each round, so PowerShell and .NET installed for one case are gone in the next.
    TestMachine machine;
    if (c.dotNet) InstallPowerShell2AndDotNet(c.dotNet);
    EXPECT_EQ(c.expected, Issues(Examined(ExchangeInspector(c.info)))) << c.name;
  }
}

TEST(ExchangeInspector, ExchangeNotFoundWithPowerShellIsOneWarning) {
  TestMachine machine;
  InstallPowerShell2AndDotNet(L"v3.5");
  const auto messages = Examined(ExchangeInspector(NotFound()));
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(0, messages[0].code);
  // The table compares first lines only, so the full warning text is checked here once.
  EXPECT_EQ(kRemoteOnly, messages[0].text);
}

TEST(ExchangeInspector, WarningsOfAPassingExchangeCheckAreNotPassedOn) {
  TestMachine machine;
  InstallPowerShell2AndDotNet(L"v4\\Full");
  // Exchange 2016 with the mailbox role still passes with its writer disabled; it only earns a
  // warning. ExchangeInspector drops that warning and reports nothing, while
  // DolmPrerequisitesInspector, on the same machine, passes it on below.
  SetRegistry(L"SYSTEM\\CurrentControlSet\\Services\\MSExchangeIS\\ParametersSystem", L"Disable Exchange Writer", 1u);
  EXPECT_TRUE(Examined(ExchangeInspector(Found(5))).empty());

  auto configuration = std::make_shared<ExchangeServerConfiguration>();
  configuration->versionCode = 5;
  configuration->mailboxRole = true;
  EXPECT_EQ((std::vector<Issue>{{0, L"<b>Exchange VSS Writer is disabled</b>"}}),
            Issues(Examined(DolmPrerequisitesInspector(configuration))));
}

TEST(DolmPrerequisitesInspector, InstallationThenPowerShell) {
  auto configuration = std::make_shared<ExchangeServerConfiguration>();
  {
    // This machine has no PowerShell either, yet only the installation warning is expected: the
    // PowerShell check is not reached while Exchange is missing. The inner scope ends this machine
    // before the next one is made.
    TestMachine machine;
    EXPECT_EQ((std::vector<Issue>{{0, L"<b>Environment check has failed</b>"}}),
              Issues(Examined(DolmPrerequisitesInspector(configuration))))
        << "no Exchange: the installation check's own warning";
  }
  TestMachine machine;
  // The same configuration now describes an installed Exchange 2016, so the first check passes and
  // the missing PowerShell is reported. Its text is not the one ExchangeInspector uses for the
  // same finding, so it is compared in full.
  configuration->versionCode = 5;
  configuration->mailboxRole = true;
  const auto messages = Examined(DolmPrerequisitesInspector(configuration));
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(1, messages[0].code);
  EXPECT_EQ(L"<b>Windows PowerShell is missing or corrupted on this machine</b>\nThis could have happened as a result "
            L"of Microsoft Exchange 2010 upgrade. For more details, see <url=\"https://kb.tarnwell.com/"
            L"powershell-after-exchange-upgrade\">Tarnwell Knowledge Base</url>.",
            messages[0].text);
}

TEST(Office365Inspector, ThePrerequisiteErrorText) {
  TestMachine machine;
  SetRegistry(L"SOFTWARE\\Microsoft\\PowerShell\\1", L"Install", 1u);
  SetRegistry(L"SOFTWARE\\Microsoft\\PowerShell\\1\\PowerShellEngine", L"PowerShellVersion", std::wstring(L"1.0"));
  EXPECT_EQ((std::vector<Issue>{{1, L"An unsupported version of Windows PowerShell is installed on this machine. The "
                                    L"version must be 2.0.0.0 or later."}}),
            Issues(Examined(Office365Inspector())));
  // Replaces version 1.0 with 2.0 on the same machine and adds .NET 3.5. That is enough for both
  // inspectors to report nothing.
  InstallPowerShell2AndDotNet(L"v3.5");
  EXPECT_TRUE(Examined(Office365Inspector()).empty());
  EXPECT_TRUE(Examined(DolmDocBackupInspector()).empty());
}

}  // namespace
