// The program's pickers (the account picker that Browse opens, the folder
// chooser) are dialogs of the wizard like any other: a close asked while one
// is open asks its question only once the picker has closed, and QUIT then
// ends the wizard. The wizard runs on a UI thread of its own in its modal
// loop, the test acting from the keyboard and the window manager's side.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "installer/framework/accounts/select_users.h"
#include "support/machine_fixture.h"
#include "support/poll_until.h"
#include "support/wizard/dialog_watcher.h"
#include "ui/wizard/accounts/program_account_picker.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/settings/program_folder_chooser.h"
#include "ui/wizard/support/test_wizard.h"
#include "ui/wizard/support/wizard_on_ui_thread.h"

namespace {
using namespace OrvaInstaller;
using Platform::Win32::WM_CLOSE;

struct Picker {
  const char* name;
  // Opens the picker over the wizard's window and returns once it has closed.
  std::function<void(Platform::HWND wizard)> open;
};

const Picker kPickers[] = {
    {"the account picker",
     [](Platform::HWND wizard) {
       std::vector<EnterpriseInstaller::DirectoryPickerItem> chosen;
       DialogDirectoryPicker().Invoke(wizard, {}, chosen);
     }},
    {"the folder chooser", [](Platform::HWND wizard) { DialogFolderChooser().Choose(wizard, L"Browse"); }},
};

TEST(DesktopPickersTest, ACloseAskedWhileAPickerIsOpenAsksOnceThePickerHasClosed) {
  for (const Picker& picker : kPickers) {
    SCOPED_TRACE(picker.name);
    TestMachine machine;
    WTLWidgets::Object uiThreadRoot(nullptr);
    WizardTest::WizardOnUiThread ui;
    WizardTest::TestWizard* wizard = nullptr;
    ui.Start([&] {
      auto made = std::make_unique<WizardTest::TestWizard>();
      wizard = made.get();
      return made;
    });
    const Platform::HWND window = ui.Window();
    wizard->stepWork = [&] { picker.open(window); };
    ASSERT_TRUE(Platform::PostMessageW(window, kStepMessage3, 0, 0));
    const Platform::HWND open = ui.watcher.Next();
    ASSERT_NE(open, nullptr) << "no picker";

    // The window manager closes the wizard; a note after it says when the
    // wizard has handled it.
    ASSERT_TRUE(Platform::PostMessageW(window, WM_CLOSE, 0, 0));
    ASSERT_TRUE(Platform::PostMessageW(window, kStepMessage4, 0, 0));
    ASSERT_TRUE(TestSupport::PollUntil([&] { return wizard->step4Count.load() > 0; }, std::chrono::seconds(30)));
    EXPECT_EQ(ui.watcher.Count(), 1u) << "the question opened over the picker";

    ASSERT_TRUE(Platform::PostMessageW(open, WM_CLOSE, 0, 0));
    const Platform::HWND question = ui.watcher.Next();
    ASSERT_NE(question, nullptr) << "no question once the picker closed";
    EXPECT_FALSE(Platform::IsWindowVisible(open));
    WizardTest::Answer(question, 0);  // QUIT
    EXPECT_EQ(ui.Join(), 0);
    EXPECT_EQ(ui.watcher.Count(), 2u);
  }
}

}  // namespace
