// The sample packages installed, changed, upgraded and removed through the
// Windows Installer stand-in of a fresh machine, as the logic decides.

#include "installer/operations/steps/install_msi_operation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "installer/domain/files/directory_installation_files.h"
#include "installer/domain/keys/unit_names.h"
#include "installer/framework/logic/installer_logic.h"
#include "installer/framework/operations/operation_handler.h"
#include "installer/operations/operations_test_support.h"
#include "msi/install/null_messages_callback.h"
#include "platform/files/drive_map.h"
#include "platform/msi/msi_install.h"
#include "support/error_code.h"
#include "support/file_text.h"
#include "support/sample_machine.h"
#include "support/wixl_package.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;
using TestSupport::CodeOf;

// The product code by which the tests look up the sample AgentCore.msi.
constexpr wchar_t kAgentCoreCode[] = L"{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4A01}";
// Written into a copy of the package by the upgrade test, so the old and the new product can be
// queried separately.
constexpr wchar_t kOldAgentCoreCode[] = L"{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4AFF}";
constexpr wchar_t kLogFolder[] = L"C:\\Logs";

// Any state other than INSTALLSTATE_DEFAULT counts as not installed.
bool Installed(const wchar_t* code) {
  return Platform::MsiQueryProductState(code) == Platform::Win32::INSTALLSTATE_DEFAULT;
}

// The machine is addressed by Windows paths, but std::filesystem needs host paths. A path that
// cannot be mapped is recorded as a test failure, and the function still returns.
std::string HostPath(const std::wstring& windowsPath) {
  std::string host;
  EXPECT_TRUE(Platform::WindowsPathToHost(windowsPath, host));
  return host;
}

// Keeps one machine for a whole test while NewRun replaces the logic, so what one run installs is
// what the next run finds. Entries in selection_ override the selection by unit id and take effect
// only at the next NewRun.
class InstallMsiOperationTest : public OperationsTest::LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
    std::filesystem::create_directories(HostPath(kLogFolder));
    NewRun();
  }

  // A new process of the installer: the logic over the sample files and a
  // fresh view of the machine.
  void NewRun() {
    logic_ = std::make_shared<InstallerLogic>();
    logic_->Initialize(std::make_shared<EI::DirectoryInstallationFiles>(TestSupport::kSampleSetupFolder), nullptr);
    // The overrides need the specification that Initialize provides, and they go in before the
    // local services are set up, so those start with the final selection.
    for (const auto& [id, selected] : selection_) logic_->GetSpecification()->Get(id)->SetProperty("selection.state", selected);
    logic_->SetUpLocalServices();
  }

  // The folder lets a test run an altered copy under the same package name, the name by which the
  // logic decides the mode. The operation takes logic_ as it is at this moment; one built before
  // NewRun keeps the earlier logic.
  std::shared_ptr<InstallMsiOperation> Operation(const std::wstring& package, const std::wstring& folder = L"C:\\Setup") {
    return std::make_shared<InstallMsiOperation>(logic_, package, folder + L"\\" + package, &progress_,
                                                 std::make_shared<EI::Msi::NullMessagesCallback>(),
                                                 std::make_shared<EI::Msi::NullCancelHandler>(), kLogFolder);
  }

  // Turns the outcome into a number: 0 if Execute returns normally, otherwise the code of the
  // error it throws.
  std::uint32_t Run(const std::wstring& package, const std::wstring& folder = L"C:\\Setup") {
    auto operation = Operation(package, folder);
    EI::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
    return CodeOf([&] { operation->Execute(handler); });
  }

  std::uint32_t Mode(const std::wstring& package) { return logic_->GetInstallationModeService()->GetInstallationMode(package); }

  bool Logged(const std::string& line) {
    const auto lines = LogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  // Declared ahead of the logic, so it is constructed before it and destroyed after it.
  TestSupport::SampleMachine machine_;
  std::map<std::wstring, std::wstring> selection_;
  std::shared_ptr<InstallerLogic> logic_;
  EI::NullProgressCallback progress_;
};

// The stages build on each other: each one starts from what the stage before left on the machine,
// so they cannot be reordered.
TEST_F(InstallMsiOperationTest, InstallsModifiesAndRemovesTheSamplePackages) {
  ASSERT_EQ(Mode(L"AgentCore.msi"), EI::kModeInstall);
  EXPECT_EQ(Run(L"AgentCore.msi"), 0u);
  EXPECT_EQ(Run(L"TrayMonitor.msi"), 0u);
  EXPECT_TRUE(Installed(kAgentCoreCode));
  EXPECT_TRUE(TestSupport::PathExists(HostPath(L"C:\\Logs\\AgentCore.msi.log")));
  EXPECT_TRUE(Logged("installation mode: 'Installing'."));
  EXPECT_TRUE(Logged("log file path: 'C:\\Logs\\AgentCore.msi.log'."));
  EXPECT_TRUE(Logged("result: '0'."));

  // The package is installed but its component is no longer wanted, which turns the mode into
  // uninstall. Without NewRun the logic would still hold the old selection.
  selection_[L"trayMonitor"] = L"0";
  NewRun();
  EXPECT_EQ(Mode(L"TrayMonitor.msi"), EI::kModeUninstall);
  EXPECT_EQ(Run(L"TrayMonitor.msi"), 0u);
  EXPECT_TRUE(Logged("installation mode: 'Uninstalling'."));

  // The command-line feature goes, the core stays.
  selection_[L"commandLine"] = L"0";
  NewRun();
  EXPECT_EQ(Mode(L"AgentCore.msi"), EI::kModeModify);
  EXPECT_EQ(Run(L"AgentCore.msi"), 0u);
  EXPECT_TRUE(Installed(kAgentCoreCode));
  EXPECT_TRUE(Logged("installation mode: 'Modifying'."));
  // Modifying keeps the product and names the feature to drop in the REMOVE property.
  EXPECT_TRUE(Logged("name: 'REMOVE', value: 'CommandLine'."));

  // The commandLine override from the stage before still applies; with these two off as well, the
  // mode moves from modify to uninstall.
  for (const wchar_t* id : {L"agentCore", L"agentForWindows"}) selection_[id] = L"0";
  NewRun();
  ASSERT_EQ(Mode(L"AgentCore.msi"), EI::kModeUninstall);
  EXPECT_EQ(Run(L"AgentCore.msi"), 0u);
  EXPECT_FALSE(Installed(kAgentCoreCode));
}

TEST_F(InstallMsiOperationTest, UpgradesAnOlderAgentCore) {
  ORVA_REQUIRE_PEER(TestSupport::RequirePrograms({"msibuild"}));
  const std::string oldFolder = HostPath(L"C:\\Old");
  std::filesystem::create_directories(oldFolder);
  std::filesystem::copy_file(HostPath(L"C:\\Setup\\AgentCore.msi"), oldFolder + "/AgentCore.msi");
  // Gives the copy a lower version and its own product code, so that it installs as an older,
  // separate product.
  for (const std::string& query :
       {std::string("UPDATE Property SET Value='17.0.0' WHERE Property='ProductVersion'"),
        std::string("UPDATE Property SET Value='") + Common::WideToUtf8String(kOldAgentCoreCode) + "' WHERE Property='ProductCode'"}) {
    ASSERT_FALSE(MsiTest::RunTool(oldFolder, {"msibuild", "AgentCore.msi", "-q", query}));
  }
  EXPECT_EQ(Run(L"AgentCore.msi", L"C:\\Old"), 0u);
  ASSERT_TRUE(Installed(kOldAgentCoreCode));

  // A new logic is needed to see the old product that has just been installed.
  NewRun();
  EXPECT_EQ(Mode(L"AgentCore.msi"), EI::kModeUpdate);
  EXPECT_EQ(Run(L"AgentCore.msi"), 0u);
  EXPECT_TRUE(Installed(kAgentCoreCode));
  // The update has to replace the old product, not install the new one beside it.
  EXPECT_FALSE(Installed(kOldAgentCoreCode));
  EXPECT_TRUE(Logged("installation mode: 'Updating'."));
}

TEST_F(InstallMsiOperationTest, ResultCodesBecomeTheInstallerErrors) {
  // 1602: cancelled at the first message.
  auto cancelled = Operation(L"AgentCore.msi");
  // Requested before Execute, so the cancellation is already pending when the first message
  // arrives. The test calls Execute itself because Run would hide the operation object it has to
  // cancel.
  cancelled->Cancel();
  EI::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  EXPECT_EQ(CodeOf([&] { cancelled->Execute(handler); }), 0x627539u);
  EXPECT_FALSE(Installed(kAgentCoreCode));

  // 1603: the package without its cabinet.
  const std::string lonely = HostPath(L"C:\\Lonely");
  std::filesystem::create_directories(lonely);
  std::filesystem::copy_file(HostPath(L"C:\\Setup\\AgentForWindows.msi"), lonely + "/AgentForWindows.msi");
  // Caught by hand because the text is checked along with the code: the message carries the
  // package name and the raw result code 1603.
  try {
    Operation(L"AgentForWindows.msi", L"C:\\Lonely")->Execute(handler);
    // Reached only if Execute does not throw; without it a missing error would go unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x627536u);
    EXPECT_EQ(error.GetText(), L"Failed to install the AgentForWindows.msi. Result code is '1603'.");
  }
}

TEST_F(InstallMsiOperationTest, ARestartRequestEndsTheOperation) {
  ORVA_REQUIRE_PEER(TestSupport::RequirePrograms({"msibuild"}));
  const std::string folder = HostPath(L"C:\\Reboot");
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(HostPath(L"C:\\Setup\\TrayMonitor.msi"), folder + "/TrayMonitor.msi");
  // ScheduleReboot is the standard Windows Installer action that asks for a restart at the end of
  // the installation, so adding it makes an ordinary package request one.
  ASSERT_FALSE(MsiTest::RunTool(folder, {"msibuild", "TrayMonitor.msi", "-q",
                                         "INSERT INTO InstallExecuteSequence (Action, Sequence) VALUES "
                                         "('ScheduleReboot', 6590)"}));
  // The restart request reaches the caller as an error code of its own, not as the 0 of a plain
  // success.
  EXPECT_EQ(Run(L"TrayMonitor.msi", L"C:\\Reboot"), 0x62753Du);
}

TEST_F(InstallMsiOperationTest, NothingToDoRunsNothing) {
  // Nothing is installed on the fresh machine and nothing is selected, so there is neither
  // anything to add nor to remove.
  for (const wchar_t* id : {L"agentCore", L"commandLine", L"agentForWindows", L"trayMonitor"}) selection_[id] = L"0";
  NewRun();
  ASSERT_EQ(Mode(L"TrayMonitor.msi"), EI::kModeNothing);
  EXPECT_EQ(Run(L"TrayMonitor.msi"), 0u);
  EXPECT_TRUE(Logged("Nothing to install from this package. Skipped."));
  // No package log and no property line: the skip comes before the properties are generated and
  // before the package is run.
  EXPECT_FALSE(TestSupport::PathExists(HostPath(L"C:\\Logs\\TrayMonitor.msi.log")));
  EXPECT_FALSE(Logged("Generating properties..."));
}

TEST_F(InstallMsiOperationTest, HiddenValuesReachTheCommandLineButNotTheLog) {
  // The quote inside the value tests the escaping as well: Tamper"Secret has to appear on the
  // command line as "Tamper""Secret".
  logic_->GetSpecification()->Get(EI::kProductUnit)->SetProperty("settings.antiTamperPassword", L"Tamper\"Secret");
  const std::wstring text = Operation(L"AgentCore.msi")->GenerateProperties(L"AgentCore.msi");
  EXPECT_NE(text.find(L"ANTI_TAMPER_PASSWORD=\"Tamper\"\"Secret\""), std::wstring::npos) << Common::WideToUtf8String(text);
  EXPECT_TRUE(Logged("name: 'ANTI_TAMPER_PASSWORD', value: '*****'."));
  // Searches for the part after the quote, which is the same in the raw and the escaped form, so
  // either one would be found in any line.
  for (const std::string& line : LogLines()) EXPECT_EQ(line.find("Secret"), std::string::npos) << line;
}

}  // namespace
}  // namespace OrvaInstaller
