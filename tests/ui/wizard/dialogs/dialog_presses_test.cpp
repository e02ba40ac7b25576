// Where the wizard's modal dialogs take a press: on their buttons (and the
// links and boxes that act), never on their title, text or background, which
// neither move the window nor end the dialog.

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>

#include "support/machine_fixture.h"
#include "support/scoped_environment.h"
#include "ui/wizard/device_flow/registration_info_dialog.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/dialogs/interaction_dialog_factories.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/relay/dialog_request.h"
#include "ui/wizard/retry/retry_connection_dialog.h"
#include "ui/wizard/support/dialog_ui_thread.h"
#include "ui/wizard/support/dialog_widgets.h"
#include "ui/wizard/support/drag_recorder.h"

namespace OrvaInstaller {
namespace {

using WizardTest::CentreOf;
using WizardTest::DialogUiThread;
using WizardTest::DragRecorder;
using WizardTest::ShownDialog;
using namespace Platform::Win32;

// The buttons of the dialogs that are no interaction dialogs.
void InspectOtherDialogs(BaseDialog& dialog, ShownDialog& shown) {
  if (auto* retry = dynamic_cast<RetryConnectionDialog*>(&dialog)) {
    shown.buttons[kRetryCommand] = CentreOf(*retry->GetRetryButton());
    shown.buttons[kCancelCommand] = CentreOf(*retry->GetSecondButton());
  }
  if (auto* info = dynamic_cast<RegistrationInfoDialog*>(&dialog)) {
    shown.buttons[kCloseCommand] = CentreOf(*info->GetCloseButton());
  }
}

RegistrationRestApi::DeviceAuthorizationData InfoData() {
  RegistrationRestApi::DeviceAuthorizationData data;
  data.userCode = "WXYZ-0001";
  data.verificationUri = "https://127.0.0.1/bc/device";
  data.expiresIn = 900;
  return data;
}

TEST(DialogPressesTest, TitleTextAndBackgroundTakeNoPressOnlyTheButtonsDo) {
  // The retry dialog reads the proxy settings of the machine and environment.
  TestMachine machine;
  TestSupport::ScopedEnvironment https("https_proxy", nullptr);
  TestSupport::ScopedEnvironment http("http_proxy", nullptr);
  struct Case {
    const char* name;
    std::function<std::shared_ptr<BaseDialog>()> make;
    std::uint32_t button;  // pressed last; ends the dialog with its id
  };
  const Case cases[] = {
      {"interaction dialog", [] { return MakeConfirmationDialog(L"Question", L"Continue with the setup?"); },
       kConfirmCommand},
      {"retry dialog",
       [] {
         return std::make_shared<RetryConnectionDialog>(nullptr, L"Installation files are not available",
                                                        L"Cannot connect to server.", L"CANCEL");
       },
       kCancelCommand},
      {"registration information dialog",
       [] { return std::make_shared<RegistrationInfoDialog>(nullptr, InfoData(), 0); }, kCloseCommand},
  };
  for (const Case& c : cases) {
    DragRecorder drags;
    DialogUiThread ui(&InspectOtherDialogs);
    auto answer = std::async(std::launch::async, [&] {
      return RequestDialog(ui.Host(), kInteractionDialogRequest, [&] { return c.make(); });
    });
    const ShownDialog shown = ui.WaitForDialog();
    const Platform::RECT before = shown.rect;
    // The title band, the first line of the text, the bottom left corner.
    // (A release that nothing takes still asks for a move, which the
    // display ignores with the button up.)
    const std::int32_t height = before.bottom - before.top;
    for (Platform::POINT at : {Platform::POINT{30, 20}, Platform::POINT{30, 80}, Platform::POINT{3, height - 3}}) {
      ASSERT_TRUE(Platform::InjectMouse(shown.window, WM_LBUTTONDOWN, at.x, at.y)) << c.name;
    }
    ui.Flush();
    EXPECT_TRUE(drags.drags.empty()) << c.name << ": a press off the buttons moved the window";
    EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << c.name << ": a press off the buttons ended the dialog";

    DialogUiThread::Press(shown, c.button);
    EXPECT_EQ(answer.get(), static_cast<std::intptr_t>(c.button)) << c.name;
    EXPECT_TRUE(drags.drags.empty()) << c.name;
  }
}

}  // namespace
}  // namespace OrvaInstaller
