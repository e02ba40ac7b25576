// The wizard's help link opens the edition's documentation as the desktop
// user, through the desktop shell; with no shell the wizard logs the failure
// and stays as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line/builtin_options.h"
#include "app/gui/orva_wizard_inputs.h"
#include "app/log/log_directory.h"
#include "app/preset/installer_preset.h"
#include "files/zip/module_zip.h"
#include "platform/files/drive_map.h"
#include "platform/window/shell_open.h"
#include "platform/window/window_system_connect.h"
#include "support/file_text.h"
#include "support/log_capture.h"
#include "support/sample_machine.h"
#include "support/scoped_environment.h"
#include "ui/widgets/chrome/title_corner.h"
#include "ui/wizard/pages/page_automation.h"

namespace OrvaInstaller {
namespace {

class HelpRecordingOpener : public Platform::ShellOpener {
 public:
  HelpRecordingOpener() { previous_ = Platform::SetShellOpener(this); }
  ~HelpRecordingOpener() override { Platform::SetShellOpener(previous_); }
  bool Open(const Platform::ShellOpenRequest& request) override {
    requests.push_back(request);
    return true;
  }
  std::vector<Platform::ShellOpenRequest> requests;

 private:
  Platform::ShellOpener* previous_;
};

class WizardHelpLink : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Files::InstallModuleZip(); }
  void SetUp() override {
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
    std::string logs;
    ASSERT_TRUE(Platform::WindowsPathToHost(L"C:\\Logs", logs));
    std::filesystem::create_directories(logs);
    SetLogDirectory(L"C:\\Logs");
    Platform::ConnectWindowSystem();
  }

  // Clicks the help link of a new wizard, on a thread of its own as on the
  // program's main thread; whether the wizard is still shown afterwards.
  static bool ClickHelp() {
    bool shown = false;
    std::thread([&] {
      auto processor = CreateOptionsProcessor(std::wstring(L"--installation-files=") + TestSupport::kSampleSetupFolder);
      processor->Add(std::make_shared<InstallerOptionsProvider>());
      OrvaWizard wizard(CreateOrvaWizardInputs(processor));
      const Platform::HWND window = wizard.Create(nullptr);
      Platform::ShowWindow(window, Platform::Win32::SW_SHOW);
      PagesTest::WizardDriver driver(wizard, window);
      ASSERT_TRUE(driver.WaitForPage(wizard.GetInstallPage())) << driver.Describe();
      driver.ClickCommand(kHelpLinkCommand);
      shown = Platform::IsWindowVisible(window) && wizard.GetInstallPage()->IsVisible();
    }).join();
    return shown;
  }

  TestSupport::SampleMachine machine_;
  TestSupport::ScopedEnvironment root_{"ORVA_MACHINE_ROOT", machine_.Machine().Root()};
};

TEST_F(WizardHelpLink, OpensTheDocumentationAsTheDesktopUser) {
  HelpRecordingOpener opener;
  EXPECT_TRUE(ClickHelp());
  ASSERT_EQ(opener.requests.size(), 1u);
  EXPECT_EQ(opener.requests[0].file, FormatUnelevatedRunText(InstallerPreset()));
  EXPECT_TRUE(opener.requests[0].asDesktopUser);
  EXPECT_EQ(opener.requests[0].parameters, L"");
  EXPECT_EQ(opener.requests[0].directory, L"");
}

TEST_F(WizardHelpLink, WithoutADesktopShellTheFailureIsLoggedAndTheWizardStays) {
  TestSupport::LogCapture log;
  Platform::ShellOpener* previous = Platform::SetShellOpener(nullptr);
  EXPECT_TRUE(ClickHelp());
  Platform::SetShellOpener(previous);
  EXPECT_NE(log.All().find("Failed to open the application."), std::string::npos) << log.All();
}

}  // namespace
}  // namespace OrvaInstaller
