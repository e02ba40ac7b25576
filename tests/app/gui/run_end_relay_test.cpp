// A request to end the run reaches the wizard's thread wherever its loops
// stand: the wizard is closed there, and every modal loop still running,
// also one the wizard does not know of, ends.

#include "app/gui/run_end_relay.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/threading/thread.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"

namespace OrvaInstaller {
namespace {

using namespace Platform::Win32;

constexpr wchar_t kRelayTestDialogClass[] = L"RunEndRelayTestDialog";
constexpr std::uint32_t kRelayTestOpenNested = WM_USER + 20;
constexpr std::chrono::hours kRelayTestNeverDue{1};

// The outer dialog stands for the wizard; on kRelayTestOpenNested it runs the
// inner one (wParam) modally, as a dialog the wizard does not track.
struct Loops {
  std::promise<void>* nestedRunning = nullptr;
  std::intptr_t innerResult = 0;
};
thread_local Loops* tLoops = nullptr;

Platform::LRESULT RelayTestDialogProcedure(Platform::HWND window, std::uint32_t message, Platform::WPARAM wParam,
                                  Platform::LPARAM lParam) {
  if (message == kRelayTestOpenNested) {
    tLoops->nestedRunning->set_value();
    tLoops->innerResult = Platform::RunModalLoop(reinterpret_cast<Platform::HWND>(wParam));
    return 0;
  }
  return Platform::DefWindowProcW(window, message, wParam, lParam);
}

struct UiRun {
  bool endedInTime = true;
  std::intptr_t outerResult = 0;
  std::intptr_t innerResult = 0;
  std::uint32_t closedOn = 0;
  std::uint32_t uiThread = 0;
};

// Runs the outer loop (with the inner one open when `nested`) on a thread of
// its own with a relay over `ending`; `request` runs once the loops stand
// (the request's message is then handled by the innermost loop).
UiRun RunLoops(RunEnding& ending, bool nested, const std::function<void()>& request) {
  UiRun run;
  std::promise<void> ready;
  std::future<void> loopsStand = ready.get_future();
  std::promise<void> ended;
  std::future<void> loopsEnded = ended.get_future();
  std::thread ui([&] {
    Loops loops{&ready};
    tLoops = &loops;
    run.uiThread = Platform::GetCurrentThreadId();
    Platform::RegisterClassW(kRelayTestDialogClass, &RelayTestDialogProcedure);
    Platform::HWND outer = Platform::CreateWindowExW(0, kRelayTestDialogClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, 0);
    Platform::HWND inner = Platform::CreateWindowExW(0, kRelayTestDialogClass, L"", WS_POPUP, 0, 0, 5, 5, outer, 0);
    {
      // The wizard's Close ends the wizard itself, not the inner dialog.
      const RunEndRelay relay(ending, [&] {
        run.closedOn = Platform::GetCurrentThreadId();
        Platform::EndDialog(outer, 7);
      });
      if (nested) {
        Platform::PostMessageW(outer, kRelayTestOpenNested, reinterpret_cast<Platform::WPARAM>(inner), 0);
      } else {
        ready.set_value();
      }
      run.outerResult = Platform::RunModalLoop(outer);
    }
    run.innerResult = loops.innerResult;
    Platform::DestroyWindow(inner);
    Platform::DestroyWindow(outer);
    tLoops = nullptr;
    ended.set_value();
  });
  loopsStand.wait();
  request();
  if (loopsEnded.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    // Unwound from outside, so the test fails instead of hanging.
    run.endedInTime = false;
    Platform::PostThreadMessageW(run.uiThread, WM_QUIT, 0, 0);
  }
  ui.join();
  return run;
}

Common::Error Cancelled() { return Common::Error(COMMON_ERROR_LOCATION, 0x627539, L"cancelled"); }

TEST(RunEndRelay, ARequestClosesTheWizardOnItsThreadAndEndsANestedLoopItDoesNotKnow) {
  RunEnding ending(kRelayTestNeverDue, [](std::uint32_t) {});
  const UiRun run = RunLoops(ending, true, [&] { ending.Request(Cancelled(), "Terminated: cancelling the run."); });
  ASSERT_TRUE(run.endedInTime) << "the loops still run";
  EXPECT_EQ(run.closedOn, run.uiThread);
  EXPECT_EQ(run.innerResult, -1) << "the nested loop ends by WM_QUIT";
  EXPECT_EQ(run.outerResult, 7) << "the wizard ends as its Close ended it";
}

TEST(RunEndRelay, ARequestMadeBeforeTheRelayIsCarriedOnceTheLoopRuns) {
  RunEnding ending(kRelayTestNeverDue, [](std::uint32_t) {});
  ending.Request(Cancelled(), "Terminated: cancelling the run.");
  const UiRun run = RunLoops(ending, false, [] {});
  ASSERT_TRUE(run.endedInTime) << "the loop still runs";
  EXPECT_EQ(run.closedOn, run.uiThread);
  EXPECT_EQ(run.outerResult, 7);
}

}  // namespace
}  // namespace OrvaInstaller
