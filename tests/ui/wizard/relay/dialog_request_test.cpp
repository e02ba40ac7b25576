/*
 * Checks the hand-over between a worker that needs an answer from the user and the UI thread that
 * shows the dialog. The worker blocks in RequestDialog while the factory runs on the UI side. Back
 * comes the id of the pressed button, 0 for a closed dialog or a host that is gone, or the
 * exception the factory threw.
 */
#include "ui/wizard/relay/dialog_request.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "core/error/error.h"
#include "ui/wizard/dialogs/interaction_dialog_factories.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/support/dialog_ui_thread.h"

namespace OrvaInstaller {
namespace {

using WizardTest::DialogUiThread;

// What the worker caught: the error's code, or the standard exception's name.
std::string FailureOfRequest(Platform::HWND host, DialogFactory factory) {
  // The call runs on another thread, and the future carries its exception over to get, where it is
  // sorted below.
  auto asked = std::async(std::launch::async, [host, factory] {
    return RequestDialog(host, kInteractionDialogRequest, factory);
  });
  try {
    asked.get();
  } catch (const Common::Error& error) {
    return std::to_string(error.GetCode());
  } catch (const std::bad_function_call&) {
    // Has its own handler ahead of std::exception, its base, because the text of what() differs
    // between standard libraries.
    return "bad_function_call";
  } catch (const std::exception& exception) {
    return exception.what();
  }
  return "none";
}

TEST(DialogRequest, TheWorkerGetsThePressedIdFromBothMessages) {
  DialogUiThread ui;
  for (const std::uint32_t message : {kInteractionDialogRequest, kRetryConnectionDialogRequest}) {
    auto asked = std::async(std::launch::async, [&ui, message] {
      return RequestDialog(ui.Host(), message, [] { return MakeRetryCancelDialog(L"Title", L"Text"); });
    });
    DialogUiThread::Press(ui.WaitForDialog(), kRetryCommand);
    EXPECT_EQ(asked.get(), static_cast<std::intptr_t>(kRetryCommand));
  }
}

TEST(DialogRequest, AFactoryFailureReachesTheWorkerAndTheUiThreadGoesOn) {
  DialogUiThread ui;
  // Each failure is the text FailureOfRequest gives, so the code 0x00627777 is expected in
  // decimal, as 6453111.
  struct Case {
    const char* name;
    DialogFactory factory;
    std::string failure;
  } cases[] = {
      {"Common::Error",
       []() -> std::shared_ptr<BaseDialog> { throw Common::Error(COMMON_ERROR_LOCATION, 0x00627777, L"no"); },
       std::to_string(0x00627777)},
      {"another exception", []() -> std::shared_ptr<BaseDialog> { throw std::runtime_error("bad"); }, "bad"},
      {"no dialog", [] { return std::shared_ptr<BaseDialog>(); }, "bad_function_call"},
      {"empty factory", DialogFactory(), "bad_function_call"},
  };
  // All cases use the same UI thread, so one that broke it would also spoil the next.
  for (const Case& c : cases) EXPECT_EQ(FailureOfRequest(ui.Host(), c.factory), c.failure) << c.name;
  EXPECT_EQ(ui.DialogCount(), 0);
  // Still answering.
  auto asked = std::async(std::launch::async, [&ui] {
    return RequestDialog(ui.Host(), kInteractionDialogRequest, [] { return MakeMessageDialog(L"t", L"x"); });
  });
  Platform::PostMessageW(ui.WaitForDialog().window, Platform::Win32::WM_CLOSE, 0, 0);
  EXPECT_EQ(asked.get(), 0);
}

TEST(DialogRequest, AHostThatIsGoneAnswersAsAClosedDialog) {
  Platform::HWND gone = nullptr;
  {
    DialogUiThread ui;
    // Only the handle is kept. The window behind it goes with the UI thread at the end of this
    // block.
    gone = ui.Host();
  }
  EXPECT_EQ(RequestDialog(gone, kInteractionDialogRequest, [] { return MakeMessageDialog(L"t", L"x"); }), 0);
}

}  // namespace
}  // namespace OrvaInstaller
