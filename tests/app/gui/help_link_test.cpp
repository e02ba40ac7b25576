// The wizard's help link opens the edition's documentation as the desktop
// user, through the desktop shell; with no shell the wizard logs the failure,
// tells the user in a message dialog and stays as it was.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/gui/wizard_roads.h"
#include "app/installer_options.h"
#include "app/preset/installer_preset.h"
#include "core/strings/text_conversion.h"
#include "platform/window/presenter.h"
#include "platform/window/shell_open.h"
#include "support/log_capture.h"
#include "support/recording_opener.h"
#include "support/wizard/dialog_watcher.h"
#include "support/wizard/visible_widgets.h"
#include "ui/widgets/dialog/base_dialog.h"

namespace OrvaInstaller {
namespace {

// Answers each dialog the wizard's thread shows with its first button and
// keeps the texts it showed, one string per dialog.
class AnsweringDialogs : public Platform::WindowPresenter {
 public:
  AnsweringDialogs() { Platform::SetWindowPresenter(this); }
  ~AnsweringDialogs() override { Platform::SetWindowPresenter(nullptr); }
  void TopLevelChanged(Platform::HWND window) override {
    BaseDialog* dialog = WizardTest::ShownDialogOf(window);
    if (dialog == nullptr || window == wizard_ || answered_.count(window)) return;
    answered_.insert(window);
    std::string texts;
    for (const PagesTest::Widget& widget : PagesTest::VisibleWidgets(dialog)) {
      texts += Common::WideToUtf8String(widget.text) + "\n";
    }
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

class WizardHelpLink : public WizardRoads {
 protected:
  // Clicks the help link of a new wizard; whether the wizard is still shown
  // afterwards. The dialogs it shows meanwhile are answered and kept.
  bool ClickHelp() {
    bool stays = false;
    OnUiThread([&] {
      Shown shown(CreateOrvaWizardInputs(SampleSetOptions()));
      // Made after the road's guard, whose place it takes.
      AnsweringDialogs answering;
      answering.SetWizard(shown.window);
      ASSERT_TRUE(shown.driver.WaitForPage(shown.wizard.GetInstallPage())) << shown.driver.Describe();
      shown.driver.ClickCommand(kHelpLinkCommand);
      stays = Platform::IsWindowVisible(shown.window) && shown.wizard.GetInstallPage()->IsVisible();
      dialogs_ = answering.shown;
    });
    return stays;
  }

  std::vector<std::string> dialogs_;
};

TEST_F(WizardHelpLink, OpensTheDocumentationAsTheDesktopUser) {
  TestSupport::RecordingOpener opener;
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
