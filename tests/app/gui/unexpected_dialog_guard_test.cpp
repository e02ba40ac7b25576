// The road fixtures' guard: a dialog that no one answers fails the test with
// its texts and ends at once, and so do the thread's later waits, instead of
// the wizard's thread waiting in the dialog's loop until the time-out.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "app/gui/unexpected_dialogs.h"
#include "platform/window/window_system_connect.h"
#include "support/machine_fixture.h"
#include "support/message_pump.h"
#include "ui/wizard/dialogs/interaction_dialog_factories.h"

namespace OrvaInstaller {
namespace {

// The dialogs read the machine's settings: a machine of the test's own.
TEST(UnexpectedDialogGuard, AnUnansweredDialogFailsWithItsTextsAndEndsTheThreadsWaits) {
  const TestMachine machine;
  Platform::ConnectWindowSystem();
  std::intptr_t answer = 0;
  bool laterWaitHeld = true;
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
      std::thread([&] {
        UnexpectedDialogGuard guard(nullptr);
        auto dialog = MakeMessageDialog(L"Registration failed", L"The registration server is not available.");
        answer = dialog->DoModal(nullptr);
        laterWaitHeld = TestSupport::PumpMessagesUntil([] { return false; }, std::chrono::seconds(60));
      }).join(),
      "'The registration server is not available.'");
  EXPECT_EQ(answer, -1) << "the dialog's loop ended without an answer";
  EXPECT_FALSE(laterWaitHeld);
}

TEST(UnexpectedDialogGuard, TheWizardsOwnWindowIsNoDialogToFailOn) {
  const TestMachine machine;
  Platform::ConnectWindowSystem();
  std::thread([] {
    auto dialog = MakeMessageDialog(L"Title", L"Text");
    const Platform::HWND window = dialog->Create(nullptr);
    ASSERT_NE(window, nullptr);
    UnexpectedDialogGuard guard(window);
    Platform::ShowWindow(window, Platform::Win32::SW_SHOW);
    // Shown without a failure.
    EXPECT_TRUE(Platform::IsWindowVisible(window));
    dialog->EndDialog(0);
  }).join();
}

}  // namespace
}  // namespace OrvaInstaller
