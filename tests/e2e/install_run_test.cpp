// Whole unattended installations of the sample set on fresh machines, from a
// folder, from the download server over HTTPS and through an authenticating
// proxy: the products and their files land on the machine, the log shows the
// seven steps, the report ends in success and the token is never written.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_run.h"
#include "e2e/sample_install.h"
#include "platform/registry/registry.h"
#include "support/build_paths.h"
#include "support/peer_fixture.h"
#include "support/sample_set.h"
#include "support/samples_server.h"

namespace {

using E2E::ProgramRun;

using E2E::kSampleToken;
using E2E::LastLine;
using E2E::SampleInstallArguments;

void ExpectSampleSetInstalled(const ProgramRun& run, const TestSupport::ProgramResult& result,
                              const std::string& report) {
  ASSERT_EQ(result.exitCode, 0) << run.Describe(result) << "\n" << run.Log();
  EXPECT_EQ(E2E::ProductBlocks(run.Products()), E2E::SampleProducts(ORVA_VERSION, E2E::kSampleProductCodes));

  for (const E2E::SampleProduct& product : E2E::SampleSetProducts()) {
    EXPECT_EQ(E2E::FilesNotWhole(product, [&run](const std::wstring& path) { return run.HostPath(path); }),
              std::vector<std::string>())
        << product.name;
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
                           "OrvaConsoleWizard::Tune", "InstallationConsoleWizard::Tune",
                           "InstallationConsoleWizard::CheckInstallationOpportunity",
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
  EXPECT_EQ(LastLine(reportText), E2E::kSuccessLine) << reportText;
  for (const std::string& text : {run.AllLogs(), reportText, result.output, result.errors}) {
    EXPECT_EQ(text.find(kSampleToken), std::string::npos);
  }
  // Neither a failure line nor a failed assertion.
  EXPECT_EQ(result.errors, "");
}

TEST(InstallRun, FromTheSampleFolder) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  ProgramRun run;
  ASSERT_TRUE(run.TrustSamplesCa());
  const std::string report = run.Path("report.txt");
  const auto result = run.Start(SampleInstallArguments(TestSupport::SamplesFile(""), report));
  ExpectSampleSetInstalled(run, result, report);
}

TEST(InstallRun, OverHttpsFromTheDownloadServer) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  TestSupport::SamplesServer server;
  ORVA_REQUIRE_PEER(server.Start());
  ProgramRun run;
  ASSERT_TRUE(run.TrustSamplesCa());
  const std::string report = run.Path("report.txt");
  const auto result = run.Start(SampleInstallArguments(server.Url("127.0.0.1", ""), report));
  ExpectSampleSetInstalled(run, result, report);
  EXPECT_NE(run.Log().find("installation files: '" + server.Url("127.0.0.1", "") + "'."), std::string::npos);

  // Every file of the run over one connection (one handshake), no request
  // that asks for headers only, and none made twice: "resource.xml" is read
  // once and each file's size asked once.
  std::istringstream requests(server.RequestLog());
  std::set<std::string> connections;
  std::set<std::string> asked;
  std::size_t count = 0;
  for (std::string line; std::getline(requests, line); ++count) {
    connections.insert(line.substr(0, line.find(' ')));
    EXPECT_EQ(line.find(" HEAD "), std::string::npos) << line;
    EXPECT_TRUE(asked.insert(line.substr(line.find(' ') + 1)).second) << "asked again: " << line;
  }
  EXPECT_GT(count, 0u);
  EXPECT_EQ(connections.size(), 1u) << server.RequestLog();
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
  const std::wstring settings = L"Software\\Quorbel\\Global\\HttpProxy";
  ASSERT_TRUE(run.SetMachineNumber(settings, L"Enabled", 1));
  ASSERT_TRUE(run.SetMachineText(settings, L"Host", L"127.0.0.1"));
  ASSERT_TRUE(run.SetMachineNumber(settings, L"Port", proxy.Port()));
  ASSERT_TRUE(run.SetMachineText(settings, L"Login", L"setup"));
  ASSERT_TRUE(run.SetMachineText(settings, L"Password", rightPassword ? L"proxy-secret" : L"not-the-secret"));

  const std::string report = run.Path("report.txt");
  const auto result = run.Start(SampleInstallArguments(server.Url("127.0.0.1", ""), report));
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
