/*
 * Checks the inspectors that decide whether a component fits the system, by Windows version,
 * installation type, domain role, Hyper-V or SQL Server. Tests pick a machine profile, add
 * registry values or WMI instances, and compare the reported codes and texts in order through
 * ExpectMessages. The Hyper-V test also swaps in its own WMI query and retry sleep, which are
 * process-wide hooks and have to be reset to null afterwards.
 */
#include "installer/domain/inspection/system_component_inspectors.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/registry/registry_functions.h"
#include "discovery/hyperv/hyperv_detection.h"
#include "installer/domain/inspection/recording_consumer.h"
#include "platform/services/wmi.h"
#include "support/machine_fixture.h"

namespace {

using namespace EnterpriseInstaller;

const wchar_t kTray[] = L"Tray Monitor cannot be installed in this operating system.";
const wchar_t kHyperV[] = L"Agent for Hyper-V can only be installed on Hyper-V Server or on Windows Server with Hyper-V.";
const wchar_t kNoSql[] = L"Agent for SQL can only be installed on a machine running Microsoft SQL Server 2005 or later.";
const wchar_t kOldForSql[] = L"Agent for SQL can only be installed on a machine running Microsoft Windows 7 and later.";

void SetRegistry(const std::wstring& key, const std::wstring& name, const Common::RegValueData& value) {
  ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, key, name, value).IsSet());
}

// The pack number goes into the high byte, so pack 1 is stored as 256 and pack 0 as 0.
void SetServicePack(std::uint32_t major) {
  SetRegistry(L"SYSTEM\\CurrentControlSet\\Control\\Windows", L"CSDVersion", major << 8);
}

struct Expected {
  std::int32_t code;
  std::wstring text;
};

void ExpectMessages(const std::vector<Message>& messages, const std::vector<Expected>& expected, const char* what) {
  // The size is asserted first so that the loop cannot index past the end of messages. ASSERT_EQ
  // leaves only this helper, and the calling test goes on.
  ASSERT_EQ(expected.size(), messages.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i].code, messages[i].code) << what;
    EXPECT_EQ(expected[i].text, messages[i].text) << what;
  }
}

TEST(VersionInspectors, ReportOnOlderWindows) {
  const Expected zep{1, L"Vigilor cannot be installed in this operating system."};
  const Expected yor{1, L"Halvern Guard cannot be installed in this operating system."};
  const Expected esx{1, L"Agent for VMware cannot be installed in this operating system."};
  const Expected tray{1, kTray};
  struct Case {
    const char* profile;
    int servicePack;  // -1: the profile's
    // Older systems collect more refusals. Windows 7 without a service pack fails the first two
    // inspectors, win60-server also fails the tray monitor, and win52-server fails all four.
    std::vector<Expected> expected;
  } cases[] = {
      {"win10-workstation", -1, {}},
      {"win63-server", -1, {}},
      {"win61-workstation", -1, {}},
      {"win61-workstation", 0, {zep, yor}},
      {"win60-server", -1, {zep, yor, tray}},
      {"win52-server", -1, {zep, yor, esx, tray}},
  };
  for (const Case& c : cases) {
    TestMachine machine(c.profile);
    if (c.servicePack >= 0) SetServicePack(static_cast<std::uint32_t>(c.servicePack));
    RecordingConsumer consumer;
    // All four write into one consumer, so this call order must match the order of the messages in
    // the table.
    ZepInspector().Examine(consumer);
    YorInspector().Examine(consumer);
    EsxInspector().Examine(consumer);
    TrayMonitorInspector().Examine(consumer);
    ExpectMessages(consumer.messages, c.expected, c.profile);
  }
}

TEST(TrayMonitorInspector, ServerCoreInAnyLetterCase) {
  const wchar_t* types[] = {L"Server Core", L"SERVER CORE", L"server core"};
  for (const wchar_t* type : types) {
    // A fresh machine for each spelling keeps the previous value from carrying over.
    TestMachine machine;
    SetRegistry(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"InstallationType", std::wstring(type));
    ExpectMessages(Examined(TrayMonitorInspector()), {{1, kTray}}, "server core");
  }
  TestMachine machine;
  // The plain "Server" type passes, so the inspector must not refuse on a partial match with
  // "Server Core".
  SetRegistry(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"InstallationType", std::wstring(L"Server"));
  EXPECT_TRUE(Examined(TrayMonitorInspector()).empty());
}

TEST(ActiveDirectoryAndLdapInspectors, DomainControllerAndTheAlwaysAdvice) {
  {
    // Belonging to a domain is not enough; the machine has to be a domain controller to pass.
    TestMachine machine("domain-member");
    ExpectMessages(Examined(ActiveDirectoryInspector()),
                   {{1, L"Agent for Active Directory can only be installed on a machine running Microsoft Active "
                        L"Directory."}},
                   "member");
  }
  TestMachine machine("domain-controller");
  EXPECT_TRUE(Examined(ActiveDirectoryInspector()).empty());
  // The LDAP message has code 0 and appears even on a domain controller, so it is advice and not a
  // refusal.
  ExpectMessages(Examined(LdapInspector()),
                 {{0, L"The component installation must be performed under the Administrator account of the tenant in "
                      L"which the connection to LDAP is organized."}},
                 "ldap");
}

// Lives outside the test because CountingQuery is a plain function with no state of its own. The
// test resets it before counting.
int g_wmiQueries = 0;
bool CountingQuery(const std::wstring&, const std::wstring&, const std::wstring&, std::wstring&) {
  ++g_wmiQueries;
  throw Common::Error(COMMON_ERROR_LOCATION, 0x1403F4, L"WMI failed");
}

TEST(HyperVInspector, UnsupportedWindowsIsNotAskedAndAFailedQueryMeansAbsent) {
  // The replacement returns at once, so the repeated queries below do not wait between attempts.
  SetWmiRetrySleepForTesting([](std::uint32_t) {});
  {
    TestMachine machine("win61-workstation");
    g_wmiQueries = 0;
    SetWmiQueryForTesting(&CountingQuery);
    ExpectMessages(Examined(HyperVInspector()), {{1, kHyperV}}, "windows 7");
    // Windows 7 is refused by version alone, before any query is made.
    EXPECT_EQ(0, g_wmiQueries);
    TestMachine server("win63-server");
    ExpectMessages(Examined(HyperVInspector()), {{1, kHyperV}}, "wmi failing");
    // One examination asks ten times before giving up. The raised error does not escape; it ends
    // in the same refusal as a missing Hyper-V.
    EXPECT_EQ(10, g_wmiQueries);
    // The checks below depend on the machine's own WMI data, so the failing query must be removed
    // first.
    SetWmiQueryForTesting(nullptr);
  }
  SetWmiRetrySleepForTesting(nullptr);
  TestMachine machine;
  ExpectMessages(Examined(HyperVInspector()), {{1, kHyperV}}, "absent");
  // The feature instance with InstallState 1 is all that separates this passing check from the
  // refusal just above.
  ASSERT_TRUE(Platform::AddWmiInstance(L"Win32_OptionalFeature", {{L"Name", Platform::WbemValue::OfText(L"Microsoft-Hyper-V")},
                                                                  {L"Caption", Platform::WbemValue::OfText(L"Hyper-V")},
                                                                  {L"InstallState", Platform::WbemValue::OfNumber(1)}}));
  EXPECT_TRUE(Examined(HyperVInspector()).empty());
}

TEST(SqlInspector, InstancesAndWindowsVersionAreSeparateIssues) {
  {
    TestMachine machine("win60-workstation");
    // The two conditions are judged independently, so both messages appear, with the missing SQL
    // Server first.
    ExpectMessages(Examined(SqlInspector()), {{1, kNoSql}, {1, kOldForSql}}, "vista without sql");
  }
  TestMachine machine;
  ExpectMessages(Examined(SqlInspector()), {{1, kNoSql}}, "no sql");
  // The instance list is a multi-string value, and a single entry in it is enough to pass.
  SetRegistry(L"Software\\Microsoft\\Microsoft SQL Server\\", L"InstalledInstances",
              std::vector<std::wstring>{L"MSSQLSERVER"});
  EXPECT_TRUE(Examined(SqlInspector()).empty());
}

}  // namespace
