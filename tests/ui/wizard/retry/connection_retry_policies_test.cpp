/*
 * Checks how the two policies turn a failed connection into a decision to try again. Retry is
 * called on a worker because it blocks while its dialog is open, and the test thread reads the
 * dialog and presses a button. True means another attempt and false means going on without it,
 * while cancelling the WMI dialog raises an error instead.
 */
#include "ui/wizard/retry/connection_retry_policies.h"

#include <gtest/gtest.h>

#include <future>

#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/support/dialog_ui_thread.h"

namespace OrvaInstaller {
namespace {

using WizardTest::DialogUiThread;
using WizardTest::ShownDialog;

Common::Error Plain(std::uint32_t code, const wchar_t* text) { return Common::Error(COMMON_ERROR_LOCATION, code, text); }

TEST(NoInternetConnectionDialog, MissingFilesGiveUpSilentlyAndABadConfigurationAfterAMessage) {
  DialogUiThread ui;
  NoInternetConnectionDialog policy([&ui] { return ui.Host(); });
  // Called without a worker, which works only because no dialog opens for this code. Otherwise the
  // test would block here with nobody to press a button.
  EXPECT_FALSE(policy.Retry("k", Plain(0x01760009, L"Not on the server.")));
  EXPECT_EQ(ui.DialogCount(), 0);

  for (const std::uint32_t code : {0x01760008u, 0x01760021u}) {
    auto asked = std::async(std::launch::async, [&policy, code] { return policy.Retry("k", Plain(code, L"Broken.")); });
    const ShownDialog shown = ui.WaitForDialog();
    EXPECT_EQ(shown.title, L"Broken.");
    EXPECT_EQ(shown.text,
              L"Download the latest product installer or contact your software vendor.\nIf you continue, some of the "
              L"product components will not be available for the installation.");
    EXPECT_EQ(shown.buttons.size(), 1u);
    DialogUiThread::Press(shown, kConfirmCommand);
    // The single button only confirms the message, so the answer is false for both codes.
    EXPECT_FALSE(asked.get()) << code;
  }
}

TEST(NoInternetConnectionDialog, OtherFailuresAskWithTheDeepestCause) {
  DialogUiThread ui;
  NoInternetConnectionDialog policy([&ui] { return ui.Host(); });
  Common::Error error = Plain(0x01760005, L"outer");
  // The dialog shows the text of the cause, so "outer" must not appear.
  error.SetCause(Plain(0x00040002, L"Host <b>unreachable</b>"));
  // 0 stands for closing the window, which counts as not retrying.
  for (const std::uint32_t press : {kRetryCommand, kContinueCommand, 0u}) {
    auto asked = std::async(std::launch::async, [&] { return policy.Retry("k", error); });
    const ShownDialog shown = ui.WaitForDialog();
    EXPECT_EQ(shown.title, L"Installation files are not available");
    // Each "<" of the cause is replaced by U+2039 and ">" stays, so <b> is shown as text and not
    // taken as a tag. The escape takes exactly four digits, so the b after 2039 is a letter of the
    // text.
    EXPECT_EQ(shown.text, L"Host \u2039b>unreachable\u2039/b>\nIf you continue, some of the product components will "
                          L"not be available for the installation.");
    if (press) {
      DialogUiThread::Press(shown, press);
    } else {
      Platform::PostMessageW(shown.window, Platform::Win32::WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(asked.get(), press == kRetryCommand) << press;
  }
  // No cause: the error's own text.
  auto asked = std::async(std::launch::async, [&] { return policy.Retry("k", Plain(0x00627001, L"Offline.")); });
  const ShownDialog shown = ui.WaitForDialog();
  EXPECT_TRUE(shown.text.starts_with(L"Offline.\n"));
  DialogUiThread::Press(shown, kRetryCommand);
  EXPECT_TRUE(asked.get());
}

TEST(NoWmiServiceDialog, RetryRetriesIgnoreAndCloseDoNotCancelRaises) {
  DialogUiThread ui;
  NoWmiServiceDialog policy([&ui] { return ui.Host(); });
  // 0 again stands for closing the window, which here has the same effect as Ignore.
  for (const std::uint32_t press : {kRetryCommand, kIgnoreCommand, 0u}) {
    auto asked = std::async(std::launch::async, [&] { return policy.Retry("k", Plain(0x00627001, L"WMI is down.")); });
    const ShownDialog shown = ui.WaitForDialog();
    EXPECT_EQ(shown.title, L"Windows Management Instrumentation (WMI) issue");
    EXPECT_EQ(shown.text, L"WMI is down.");
    if (press) {
      DialogUiThread::Press(shown, press);
    } else {
      Platform::PostMessageW(shown.window, Platform::Win32::WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(asked.get(), press == kRetryCommand) << press;
  }
  auto asked = std::async(std::launch::async, [&] { return policy.Retry("k", Plain(0x00627001, L"WMI is down.")); });
  DialogUiThread::Press(ui.WaitForDialog(), kCancelCommand);
  try {
    // The error thrown on the worker comes out of get. If none comes, FAIL records that and leaves
    // the test.
    asked.get();
    FAIL() << "no cancellation";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x00627539u);
    EXPECT_EQ(error.GetText(), L"Canceled");
  }
}

}  // namespace
}  // namespace OrvaInstaller
