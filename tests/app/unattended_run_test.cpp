// The product's unattended run, as the application makes it
// (CreateOrvaRunInputs, CreateUnattendedSteps) and the console wizard runs
// it, over the sample set of a fresh machine: the seven steps in their
// order, ending in the report's success line and the products recorded by
// the Windows Installer.

#include "app/console/unattended_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/application/orva_application.h"
#include "app/console/installation_console_wizard.h"
#include "app/installer_options.h"
#include "app/log/log_directory.h"
#include "core/strings/text_conversion.h"
#include "files/zip/module_zip.h"
#include "platform/files/drive_map.h"
#include "platform/msi/msi_install.h"
#include "support/file_text.h"
#include "support/log_capture.h"
#include "support/sample_machine.h"
#include "support/scoped_environment.h"

namespace OrvaInstaller {
namespace {

std::string HostPath(const std::wstring& windowsPath) {
  std::string host;
  EXPECT_TRUE(Platform::WindowsPathToHost(windowsPath, host));
  return host;
}

// "cloud.test" resolves nowhere: registration by token asks no server.
std::shared_ptr<OptionsProcessor> SampleRunOptions(const std::wstring& extra = L"") {
  return InstallerOptions(std::wstring(L"--quiet --installation-files=") + TestSupport::kSampleSetupFolder +
                          L" --reg-token=T --reg-address=https://cloud.test --report-file=C:\\report.txt" + extra);
}

std::vector<std::string> Names(const EnterpriseInstaller::OperationList& operations) {
  std::vector<std::string> names;
  for (const auto& operation : operations) names.push_back(operation->GetName());
  return names;
}

class UnattendedRun : public ::testing::Test {
 protected:
  // The build's strings (the web location, the catalog) are the program's resources.
  static void SetUpTestSuite() { Files::InstallModuleZip(); }
  void SetUp() override {
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
    // As the maker's CA is on a real machine: the set's files are checked against it.
    ASSERT_TRUE(TestSupport::TrustSamplesCa());
    std::filesystem::create_directories(HostPath(L"C:\\Logs"));
    SetLogDirectory(L"C:\\Logs");
  }

  TestSupport::SampleMachine machine_;
  // The prerequisite is a program of its own and finds the machine this way.
  TestSupport::ScopedEnvironment root_{"ORVA_MACHINE_ROOT", machine_.Machine().Root()};
};

TEST_F(UnattendedRun, InstallsTheSampleSetAndReportsSuccess) {
  TestSupport::LogCapture log(Logging::DEBUG_TRACE, Logging::OF_DUMPLINE | Logging::OF_DUMPFUNCTION);
  {
    InstallationConsoleWizard wizard(CreateOrvaRunInputs(SampleRunOptions()));
    EXPECT_EQ(wizard.Run(), 0u);
  }

  // Each step opens with its trace line, written where the step is; the
  // product's tuning opens with its own, then the common tuning's.
  const struct {
    const char* trace;
    const char* step;
  } steps[] = {
      {"OrvaConsoleWizard::Initialize", "Initialize"},
      {"InstallationConsoleWizard::CheckLaunchConditions", "CheckLaunchConditions"},
      {"InstallationConsoleWizard::Prepare", "Prepare"},
      {"InstallationConsoleWizard::CheckCommandLineOptions", "CheckCommandLineOptions"},
      {"OrvaConsoleWizard::Tune", "Tune"},
      {"InstallationConsoleWizard::Tune", "Tune"},
      {"InstallationConsoleWizard::CheckInstallationOpportunity", "CheckInstallationOpportunity"},
      {"InstallationConsoleWizard::Install", "Install"},
  };
  const std::vector<std::string> lines = log.Lines();
  auto at = lines.begin();
  std::vector<std::string> places;
  for (const auto& step : steps) {
    const std::string opening = std::string(step.trace) + " file: ";
    at = std::find_if(at, lines.end(), [&](const std::string& line) { return line.starts_with(opening); });
    ASSERT_NE(at, lines.end()) << step.trace << " missing or out of order\n" << log.All();
    EXPECT_NE(at->find("src/app/console/installation_console_wizard.cpp line: "), std::string::npos) << *at;
    EXPECT_TRUE(at->ends_with(std::string(" OrvaInstaller::InstallationConsoleWizard::") + step.step + "()")) << *at;
    places.push_back(at->substr(opening.size()));
  }
  // Every trace line is written from a line of its own.
  EXPECT_EQ(std::set<std::string>(places.begin(), places.end()).size(), places.size());

  const std::string text = TestSupport::ReadFile(HostPath(L"C:\\report.txt"));
  EXPECT_NE(text.find("[Result] Success [Code] 0 [Description] "), std::string::npos) << text;
  for (const wchar_t* code : {L"{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4A01}", L"{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4B01}",
                              L"{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4C01}"}) {
    EXPECT_EQ(Platform::MsiQueryProductState(code), Platform::Win32::INSTALLSTATE_DEFAULT);
  }
  EXPECT_TRUE(TestSupport::PathExists(HostPath(L"C:\\Logs\\AgentForWindows.msi.log")));
}

// The lists of the steps that need nothing resolved before them; the later
// ones read the installation files and are made when their step begins.
TEST_F(UnattendedRun, StepsRunTheProductsOperationsInOrder) {
  EnterpriseInstaller::NullProgressCallback progress;
  const UnattendedRunInputs inputs = CreateOrvaRunInputs(SampleRunOptions());
  const UnattendedSteps steps = CreateUnattendedSteps(inputs, progress);

  EXPECT_EQ(steps.initialize.trace, "OrvaConsoleWizard::Initialize");
  EXPECT_EQ(Names(steps.initialize.operations()),
            (std::vector<std::string>{"ResolveInstallationFilesCloudOperation", "MarkExternalComponentsOperation",
                                      "RefineCmdHelpOperation", "InitializeCmdOperation"}));
  EXPECT_FALSE(steps.initialize.issueCount);
  EXPECT_EQ(Names(steps.checkLaunchConditions.operations()),
            (std::vector<std::string>{"CheckLaunchConditionsOperation"}));
  EXPECT_EQ(steps.checkLaunchConditions.failureCode, 0x62755Bu);
  EXPECT_EQ(steps.checkCommandLineOptions.failureCode, 0x627556u);
  EXPECT_EQ(steps.checkInstallationOpportunity.failureCode, 0x62755Bu);
  EXPECT_EQ(steps.tune.trace, "InstallationConsoleWizard::Tune");
  EXPECT_EQ(Names(steps.tune.operations()),
            (std::vector<std::string>{
                "SelectInstalledComponentsOperation", "ApplyCmdOperation", "DisableInaccessibleComponentsOperation",
                "SelectComponentsOperation", "ResolveHttpProxyOperation", "CheckHttpProxyOperation",
                "ResolveRegistrationOperation", "ResolveCacheDirectoryOperation", "ResolveServiceAccountOperation",
                "ResolveProductLanguageOperation"}));
  EXPECT_EQ(steps.productTune.trace, "OrvaConsoleWizard::Tune");
  EXPECT_EQ(Names(steps.productTune.operations()),
            (std::vector<std::string>{"ResolveWhiteLabelingOperation", "ResolveRegistrationAddressOperation",
                                      "CheckCloudRegistrationOperation", "CheckAntiTamperProtectionOperation"}));
}

TEST_F(UnattendedRun, AnUnrecognisedOptionEndsTheRunBeforeTuningWithTheReportedError) {
  {
    InstallationConsoleWizard wizard(CreateOrvaRunInputs(SampleRunOptions(L" --no-such-option")));
    EXPECT_EQ(wizard.Run(), 0x627556u);
  }
  const std::string text = TestSupport::ReadFile(HostPath(L"C:\\report.txt"));
  EXPECT_NE(text.find("[Code] 6452566"), std::string::npos) << text;
  EXPECT_NE(Platform::MsiQueryProductState(L"{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4A01}"),
            Platform::Win32::INSTALLSTATE_DEFAULT);
}

// A proxy port that is not a number from 1 to 65535 is an option error, as
// any other: the run ends with the options' code before anything is
// installed, and the log says which value was refused.
TEST_F(UnattendedRun, AProxyAddressWithAPortThatIsNotOneEndsTheRunAsAnOptionError) {
  for (const std::wstring address : {L"proxy.example.test:99999", L"proxy.example.test:0", L"proxy.example.test:8a0-"}) {
    SCOPED_TRACE(Common::WideToUtf8String(address));
    TestSupport::LogCapture log;
    {
      InstallationConsoleWizard wizard(CreateOrvaRunInputs(SampleRunOptions(L" --http-proxy-address=" + address)));
      EXPECT_EQ(wizard.Run(), 0x627556u);
    }
    const std::string text = TestSupport::ReadFile(HostPath(L"C:\\report.txt"));
    EXPECT_NE(text.rfind("[Result] Failed [Code] 6452566"), std::string::npos) << text;
    EXPECT_NE(log.All().find("The command-line options issue: '" + Common::WideToUtf8String(address) +
                             "' is an invalid value for parameter 'http-proxy-address'."),
              std::string::npos)
        << log.All();
    EXPECT_NE(Platform::MsiQueryProductState(L"{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4A01}"),
              Platform::Win32::INSTALLSTATE_DEFAULT);
  }
}

}  // namespace
}  // namespace OrvaInstaller
