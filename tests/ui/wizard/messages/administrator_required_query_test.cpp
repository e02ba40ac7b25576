/*
 * Asks the administrator question through dialogs on a DialogUiThread, presses a button or closes
 * the window, and checks the bool that comes back. The question is put first from a foreign thread
 * and then from the UI thread itself, while the test thread stays free to press.
 */
#include "ui/wizard/messages/administrator_required_query.h"

#include <gtest/gtest.h>

#include <future>
#include <type_traits>

#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/support/dialog_ui_thread.h"

namespace OrvaInstaller {
namespace {

using WizardTest::DialogUiThread;

// Owners hold the query through the interface and may be the last owner.
static_assert(std::has_virtual_destructor_v<AdministratorRequiredCallback>);

TEST(AdministratorRequiredQuery, OnlyYesGoesOn) {
  DialogUiThread ui;
  std::shared_ptr<AdministratorRequiredCallback> query =
      std::make_shared<AdministratorRequiredQuery>([&ui] { return ui.Host(); });
  struct Case {
    std::uint32_t press;  // 0: closed by the system close command
    bool answer;
  } cases[] = {{kConfirmCommand, true}, {kCancelCommand, false}, {0, false}};
  for (const Case& c : cases) {
    // ConfirmNonAdministratorAccount blocks until the dialog is answered, so it runs on another
    // thread; asked here, the press below could not be reached.
    auto asked = std::async(std::launch::async, [&query] { return query->ConfirmNonAdministratorAccount(); });
    const WizardTest::ShownDialog shown = ui.WaitForDialog();
    EXPECT_EQ(shown.title, L"Warning");
    EXPECT_EQ(shown.text,
              L"The specified account is not a member of the Administrators group on this machine. Some of the "
              L"product functionality will not be available.\nAre you sure that you want to continue with this "
              L"account?");
    EXPECT_EQ(shown.buttons.size(), 2u);
    if (c.press) {
      DialogUiThread::Press(shown, c.press);
    } else {
      Platform::PostMessageW(shown.window, Platform::Win32::WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(asked.get(), c.answer) << c.press;
  }
}

TEST(AdministratorRequiredQuery, AskedOnTheUiThreadItself) {
  DialogUiThread ui;
  AdministratorRequiredQuery query([&ui] { return ui.Host(); });
  // The outer task keeps the test thread free while Run carries the call to the UI thread.
  // Returning answer relies on Run coming back after the callback has finished.
  auto answered = std::async(std::launch::async, [&] {
    bool answer = false;
    ui.Run([&] { answer = query.ConfirmNonAdministratorAccount(); });
    return answer;
  });
  DialogUiThread::Press(ui.WaitForDialog(), kConfirmCommand);
  EXPECT_TRUE(answered.get());
}

}  // namespace
}  // namespace OrvaInstaller
