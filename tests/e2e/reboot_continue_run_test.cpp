// Reboot and continue: the interrupted run saves itself and registers its
// continuation, a restart is asked for, and the command line left in RunOnce
// finishes the installation as the interrupted run had set it up.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/program_run.h"
#include "e2e/sample_install.h"
#include "platform/files/drive_map.h"
#include "platform/registry/registry.h"
#include "support/build_paths.h"
#include "support/sample_set.h"

namespace {

constexpr wchar_t kRunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// The paths of these runs are ASCII.
std::string Narrow(const std::wstring& text) {
  EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](wchar_t c) { return c > 0 && c < 0x80; }));
  return std::string(text.begin(), text.end());
}

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::wstring RunOnceValue(const wchar_t* name) {
  Platform::HKEY key = nullptr;
  if (Platform::RegOpenKeyEx(Platform::HKEY_CURRENT_USER, kRunOnceKey, 0, Platform::Win32::KEY_READ, &key) !=
      Platform::Win32::ERROR_SUCCESS)
    return L"<no key>";
  std::vector<std::uint8_t> data(4096);
  std::uint32_t size = static_cast<std::uint32_t>(data.size()), type = 0;
  const auto status = Platform::RegQueryValueEx(key, name, nullptr, &type, data.data(), &size);
  Platform::RegCloseKey(key);
  if (status != Platform::Win32::ERROR_SUCCESS || type != Platform::Win32::REG_SZ) return L"<no value>";
  std::wstring value;
  for (std::uint32_t at = 0; at + 1 < size; at += 2) value.push_back(static_cast<wchar_t>(data[at] | data[at + 1] << 8));
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  return value;
}

TEST(RebootAndContinueRun, TheRunOnceCommandLineFinishesTheInterruptedInstallation) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  E2E::ProgramRun run;
  ASSERT_TRUE(run.TrustSamplesCa());
  std::filesystem::create_directories(run.LogFolder());
  const std::wstring logFolder = Platform::HostPathToWindows(run.LogFolder());
  const std::wstring configFile = logFolder + L"\\config.xml";
  const std::string report = run.Path("report.txt");

  const auto interrupted = run.StartOther(
      {TestSupport::RebootToContinueProgram(), TestSupport::SamplesFile(""), Narrow(logFolder), report});
  ASSERT_EQ(interrupted.exitCode, 0) << interrupted.errors;

  // One restart was asked for, and the continuation waits in RunOnce.
  const auto reboots = run.StartOther({TestSupport::MachineProgram(), "--root", run.Root(), "reboots"});
  EXPECT_EQ(std::count(reboots.output.begin(), reboots.output.end(), '\n'), 1) << reboots.output;
  EXPECT_NE(reboots.output.find("reboot=yes"), std::string::npos) << reboots.output;
  const std::wstring arguments =
      L"--continue --configuration-file=\"" + configFile + L"\" --language=en --report-file=\"" + Wide(report) + L"\"";
  EXPECT_EQ(RunOnceValue(L"Orva Agent Setup"),
            L"\"" + Platform::HostPathToWindows(TestSupport::RebootToContinueProgram()) + L"\" " + arguments);

  // The saved run keeps its secrets to itself and is its owner's only.
  const std::string saved = TestSupport::ReadFile(run.LogFolder() + "/config.xml");
  EXPECT_NE(saved.find("C:\\Resumed Target"), std::string::npos);
  EXPECT_EQ(saved.find("tok-before-restart"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(::stat((run.LogFolder() + "/config.xml").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // After the restart: the program with the arguments of the RunOnce value,
  // unattended while the wizard is missing, and the token that was not saved.
  const auto resumed = run.Start({"--quiet", "--continue", "--configuration-file=" + Narrow(configFile),
                                  "--language=en", "--report-file=" + report,
                                  std::string("--reg-token=") + E2E::kSampleToken});
  ASSERT_EQ(resumed.exitCode, 0) << run.Describe(resumed) << run.Log();
  EXPECT_EQ(E2E::LastLine(TestSupport::ReadFile(report)), E2E::kSuccessLine);
  EXPECT_TRUE(std::filesystem::is_directory(run.Path("root/drive_c/Resumed Target/AgentCore")));
  const std::string products = run.Products();
  EXPECT_NE(products.find("Orva Agent Core"), std::string::npos) << products;
  EXPECT_NE(products.find("Orva Agent for Windows"), std::string::npos) << products;
  // Left out before the restart, so left out after it.
  EXPECT_EQ(products.find("Orva Tray Monitor"), std::string::npos) << products;
  EXPECT_EQ(run.AllLogs().find(E2E::kSampleToken), std::string::npos);
}

}  // namespace
