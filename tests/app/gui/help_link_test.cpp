// The wizard's help link opens the edition's documentation as the desktop
// user, through the desktop shell; with no shell the wizard logs the failure,
// tells the user in a message dialog and stays as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line/builtin_options.h"
#include "app/gui/orva_wizard_inputs.h"
#include "app/log/log_directory.h"
#include "app/preset/installer_preset.h"
#include "core/strings/text_conversion.h"
#include "files/zip/module_zip.h"
#include "platform/files/drive_map.h"
#include "platform/window/presenter.h"
#include "platform/window/shell_open.h"
#include "platform/window/window_system_connect.h"
#include "support/file_text.h"
#include "support/log_capture.h"
#include "support/sample_machine.h"
#include "support/scoped_environment.h"
#include "ui/widgets/chrome/title_corner.h"
#include "ui/widgets/dialog/base_dialog.h"
#include "ui/wizard/pages/page_automation.h"
#include "ui/wizard/wizard_test_support.h"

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

// Answers each dialog the wizard's thread shows with its first button and
// keeps the texts it showed, one string per dialog.
class AnsweringDialogs : public Platform::WindowPresenter {
 public:
  AnsweringDialogs() { Platform::SetWindowPresenter(this); }
  ~AnsweringDialogs() override { Platform::SetWindowPresenter(nullptr); }
  void TopLevelChanged(Platform::HWND window) override {
    if (Platform::GetClassNameW(window) != kDialogClass || !Platform::IsWindowVisible(window)) return;
    auto* dialog = reinterpret_cast<BaseDialog*>(Platform::GetWindowLongPtrW(window, Platform::Win32::GWLP_USERDATA));
    if (dialog == nullptr || window == wizard_ || answered_.count(window)) return;
    answered_.insert(window);
    std::vector<PagesTest::Widget> widgets;
    PagesTest::CollectVisible(dialog, widgets);
    std::string texts;
    for (const PagesTest::Widget& widget : widgets) texts += Common::WideToUtf8String(widget.text) + "\n";
    shown.push_back(texts);
    WizardTest::Answer(window, 0);
  }
  void TopLevelDestroyed(Platform::HWND) override {}
  void SurfacePainted(Platform::HWND, const Platform::RECT&) override {}
  void BeginDrag(Platform::HWND) override {}
  // The wizard's own window, which is no question.
  void SetWizard(Platform::HWND wizard) { wizard_ = wizard; }
  std::vector<std::string> shown;

 private:
  Platform::HWND wizard_ = nullptr;
  std::set<Platform::HWND> answered_;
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
  // program's main thread; whether the wizard is still shown afterwards. The
  // dialogs it shows meanwhile are answered and kept.
  bool ClickHelp() {
    bool shown = false;
    std::thread([&] {
      AnsweringDialogs answering;
      auto processor = CreateOptionsProcessor(std::wstring(L"--installation-files=") + TestSupport::kSampleSetupFolder);
      processor->Add(std::make_shared<InstallerOptionsProvider>());
      OrvaWizard wizard(CreateOrvaWizardInputs(processor));
      const Platform::HWND window = wizard.Create(nullptr);
      answering.SetWizard(window);
      Platform::ShowWindow(window, Platform::Win32::SW_SHOW);
      PagesTest::WizardDriver driver(wizard, window);
      ASSERT_TRUE(driver.WaitForPage(wizard.GetInstallPage())) << driver.Describe();
      driver.ClickCommand(kHelpLinkCommand);
      shown = Platform::IsWindowVisible(window) && wizard.GetInstallPage()->IsVisible();
      dialogs_ = answering.shown;
    }).join();
    return shown;
  }

  std::vector<std::string> dialogs_;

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
  EXPECT_EQ(dialogs_, std::vector<std::string>{});
}

TEST_F(WizardHelpLink, WithoutADesktopShellTheFailureIsLoggedAndTheWizardStays) {
  TestSupport::LogCapture log;
  Platform::ShellOpener* previous = Platform::SetShellOpener(nullptr);
  EXPECT_TRUE(ClickHelp());
  Platform::SetShellOpener(previous);
  EXPECT_NE(log.All().find("Failed to open the application."), std::string::npos) << log.All();
}

TEST_F(WizardHelpLink, WithoutADesktopShellTheUserIsToldThatNothingOpened) {
  Platform::ShellOpener* previous = Platform::SetShellOpener(nullptr);
  EXPECT_TRUE(ClickHelp());
  Platform::SetShellOpener(previous);
  ASSERT_EQ(dialogs_.size(), 1u) << "the user was not told";
  EXPECT_NE(dialogs_[0].find("Failed to open the application."), std::string::npos) << dialogs_[0];
}

}  // namespace
}  // namespace OrvaInstaller
