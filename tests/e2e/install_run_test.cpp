// Whole unattended installations of the sample set on fresh machines, from a
// folder, from the download server over HTTPS and through an authenticating
// proxy: the products and their files land on the machine, the log shows the
// seven steps, the report ends in success and the token is never written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/program_run.h"
#include "platform/registry.h"
#include "platform/registry_data.h"
#include "support/peer_fixture.h"
#include "support/sample_set.h"
#include "support/samples_server.h"

namespace {

using E2E::ProgramRun;

// Distinctive enough that no other text of a log holds it.
constexpr char kToken[] = "tok-7Qx2-Zv9w-Lm4K";

std::vector<std::string> InstallArguments(const std::string& files, const std::string& report) {
  return {"--quiet", "--installation-files=" + files, std::string("--reg-token=") + kToken,
          "--reg-address=https://cloud.test", "--report-file=" + report};
}

// The last line of a text whose lines end in CR LF or LF.
std::string LastLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text.substr(text.find_last_of('\n') + 1);
}

void ExpectSampleSetInstalled(const ProgramRun& run, const TestSupport::ProgramResult& result,
                              const std::string& report) {
  ASSERT_EQ(result.exitCode, 0) << run.Describe(result) << "\n" << run.Log();
  const std::string version = ORVA_VERSION;
  EXPECT_EQ(run.Products(), "{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4A01}  Orva Agent Core  " + version +
                                "\n    AgentCore  local\n    CommandLine  local\n"
                                "{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4B01}  Orva Agent for Windows  " + version +
                                "\n    AgentForWindows  local\n    AgentForSql  local\n"
                                "{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4C01}  Orva Tray Monitor  " + version +
                                "\n    TrayMonitor  local\n");

  const std::string payload = std::string(ORVA_SOURCE_DIR) + "/samples/payload/";
  const std::vector<std::pair<std::wstring, std::string>> files = {
      {L"C:\\Program Files\\Quorbel\\AgentCore\\agent_core.cfg", "AgentCore/agent_core.cfg"},
      {L"C:\\Program Files\\Quorbel\\AgentCore\\cli\\orva-cli.txt", "AgentCore/cli/orva-cli.txt"},
      {L"C:\\Windows\\System32\\orva_core_helper.dll", "AgentCore/orva_core_helper.dll"},
      {L"C:\\Program Files\\Quorbel\\AgentForWindows\\backup_plan.xml", "AgentForWindows/backup_plan.xml"},
      {L"C:\\Program Files\\Quorbel\\AgentForWindows\\Sql\\agent_sql.cfg", "AgentForWindows/sql/agent_sql.cfg"},
      {L"C:\\Program Files\\Quorbel\\TrayMonitor\\tray_monitor.cfg", "TrayMonitor/tray_monitor.cfg"},
  };
  for (const auto& [windowsPath, source] : files) {
    EXPECT_EQ(TestSupport::ReadFile(run.HostPath(windowsPath)), TestSupport::ReadFile(payload + source)) << source;
  }
  // The prerequisite marked itself installed the way the runtime does.
  Platform::HKEY key = nullptr;
  EXPECT_EQ(Platform::RegOpenKeyEx(Platform::HKEY_LOCAL_MACHINE,
                                   L"SOFTWARE\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x64", 0,
                                   Platform::Win32::KEY_READ | Platform::Win32::KEY_WOW64_64KEY, &key),
            Platform::Win32::ERROR_SUCCESS);
  if (key != nullptr) Platform::RegCloseKey(key);

  const std::string log = run.Log();
  std::size_t at = 0;
  for (const char* step : {"OrvaConsoleWizard::Initialize", "InstallationConsoleWizard::CheckLaunchConditions",
                           "InstallationConsoleWizard::Prepare", "InstallationConsoleWizard::CheckCommandLineOptions",
                           "OrvaConsoleWizard::Tune", "InstallationConsoleWizard::CheckInstallationOpportunity",
                           "InstallationConsoleWizard::Install"}) {
    at = log.find(step, at);
    EXPECT_NE(at, std::string::npos) << step << " missing or out of order\n" << log;
    if (at == std::string::npos) break;
  }
  EXPECT_NE(log.find("name: 'REGISTRATION_TOKEN', value: '*****'."), std::string::npos) << log;
  for (const char* name : {"AgentCore.msi.log", "AgentForWindows.msi.log", "TrayMonitor.msi.log",
                           "OrvaRuntimeSetup.exe.log"}) {
    EXPECT_FALSE(TestSupport::ReadFile(run.LogFolder() + "/" + name).empty()) << name;
  }

  const std::string reportText = TestSupport::ReadFile(report);
  EXPECT_EQ(LastLine(reportText), "[Result] Success [Code] 0 [Description] ") << reportText;
  for (const std::string& text : {run.AllLogs(), reportText, result.output, result.errors}) {
    EXPECT_EQ(text.find(kToken), std::string::npos);
  }
}

TEST(InstallRun, FromTheSampleFolder) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  ProgramRun run;
  ASSERT_TRUE(run.TrustSamplesCa());
  const std::string report = run.Path("report.txt");
  const auto result = run.Start(InstallArguments(TestSupport::SamplesFile(""), report));
  ExpectSampleSetInstalled(run, result, report);
}

TEST(InstallRun, OverHttpsFromTheDownloadServer) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  TestSupport::SamplesServer server;
  ORVA_REQUIRE_PEER(server.Start());
  ProgramRun run;
  ASSERT_TRUE(run.TrustSamplesCa());
  const std::string report = run.Path("report.txt");
  const auto result = run.Start(InstallArguments(server.Url("127.0.0.1", ""), report));
  ExpectSampleSetInstalled(run, result, report);
  EXPECT_NE(run.Log().find("installation files: '" + server.Url("127.0.0.1", "") + "'."), std::string::npos);
}

// The machine's own proxy settings (those an installed agent keeps), with
// Basic authentication; wrong credentials end the run before anything is
// installed, which shows that every download went through the proxy.
class ProxyRun : public ::testing::TestWithParam<bool> {};

TEST_P(ProxyRun, DownloadsGoThroughTheMachinesProxy) {
  const bool rightPassword = GetParam();
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  TestSupport::SamplesServer server;
  ORVA_REQUIRE_PEER(server.Start());
  NetTest::TinyproxyPeer proxy;
  ORVA_REQUIRE_PEER(proxy.Start("setup", "proxy-secret"));
  ProgramRun run;
  ASSERT_TRUE(run.TrustSamplesCa());
  Platform::HKEY key = nullptr;
  ASSERT_EQ(Platform::RegCreateKeyEx(Platform::HKEY_LOCAL_MACHINE, L"Software\\Quorbel\\Global\\HttpProxy", 0, nullptr,
                                     0, Platform::Win32::KEY_ALL_ACCESS | Platform::Win32::KEY_WOW64_64KEY, nullptr, &key,
                                     nullptr),
            Platform::Win32::ERROR_SUCCESS);
  const auto set = [key](const wchar_t* name, std::uint32_t type, const std::string& data) {
    return Platform::RegSetValueEx(key, name, 0, type, reinterpret_cast<const std::uint8_t*>(data.data()),
                                   static_cast<std::uint32_t>(data.size()));
  };
  const auto setText = [&set](const wchar_t* name, const std::wstring& text) {
    return set(name, Platform::Win32::REG_SZ, Platform::StringRegData(text));
  };
  const auto setNumber = [&set](const wchar_t* name, std::uint32_t value) {
    return set(name, Platform::Win32::REG_DWORD, Platform::DwordRegData(value));
  };
  EXPECT_EQ(setNumber(L"Enabled", 1), Platform::Win32::ERROR_SUCCESS);
  EXPECT_EQ(setText(L"Host", L"127.0.0.1"), Platform::Win32::ERROR_SUCCESS);
  EXPECT_EQ(setNumber(L"Port", proxy.Port()), Platform::Win32::ERROR_SUCCESS);
  EXPECT_EQ(setText(L"Login", L"setup"), Platform::Win32::ERROR_SUCCESS);
  EXPECT_EQ(setText(L"Password", rightPassword ? L"proxy-secret" : L"not-the-secret"), Platform::Win32::ERROR_SUCCESS);
  Platform::RegCloseKey(key);

  const std::string report = run.Path("report.txt");
  const auto result = run.Start(InstallArguments(server.Url("127.0.0.1", ""), report));
  if (rightPassword) {
    ExpectSampleSetInstalled(run, result, report);
    EXPECT_NE(run.Log().find("HTTP proxy: '127.0.0.1:" + std::to_string(proxy.Port()) + "'."), std::string::npos);
    return;
  }
  EXPECT_EQ(result.exitCode, 0x176001B & 0xFF) << run.Describe(result);
  EXPECT_NE(run.Log().find("Error 0x176001b"), std::string::npos) << run.Log();
  // The proxy refused the tunnel: the server was never reached.
  EXPECT_NE(run.Log().find("error 0x1760005: Failure when receiving data from the peer"), std::string::npos)
      << run.Log();
  EXPECT_EQ(run.Products(), "");
}

INSTANTIATE_TEST_SUITE_P(Credentials, ProxyRun, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Right" : "Wrong");
                         });

}  // namespace
