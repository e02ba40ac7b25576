/*
 * Drives the progress control through a real message queue under a fake clock, so time moves only
 * when the test adds to the tick. Due messages are dispatched and timer ticks counted on the way,
 * while captured images of the host window tell whether a new frame was drawn.
 */
#include "ui/wizard/progress/infinite_progress.h"

#include <gtest/gtest.h>

#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "support/clock_test_support.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/host_root.h"

namespace {
using namespace OrvaInstaller;
using namespace Platform::Win32;

constexpr std::uintptr_t kTimer = 1000;

// Runs what is due now; the number of animation ticks among it.
int RunDue() {
  int ticks = 0;
  Platform::MSG m;
  while (Platform::PeekMessageW(&m, PM_REMOVE)) {
    // The comparison adds 1 for a tick of this timer and 0 for other messages, which are
    // dispatched all the same.
    ticks += m.message == WM_TIMER && m.wParam == kTimer;
    Platform::DispatchMessageW(m);
  }
  return ticks;
}

TEST(InfiniteProgressTest, AnimatesOnTheClockWhileShownAndStopsItsTimerWhenHidden) {
  ClockTest::FakeClock clock;
  WTLWidgets::HostRoot root(nullptr, White);
  root.Show();
  auto* progress = new InfiniteProgress(&root, 1831, 72, kTimer, 25);
  progress->Show();
  root.Place(0, 0, 60, 60);
  Platform::ShowWindow(root.GetHostWindow(), SW_SHOW);
  // Works off what showing and placing queued, so the counts below start from an empty queue.
  RunDue();
  const Platform::Image first = Platform::CaptureWindow(root.GetHostWindow());
  EXPECT_EQ(RunDue(), 0);  // nothing before the interval has passed
  clock.tick += 25;
  EXPECT_EQ(RunDue(), 1);
  const Platform::Image second = Platform::CaptureWindow(root.GetHostWindow());
  bool changed = false;
  for (int y = 0; y < 50 && !changed; ++y)
    for (int x = 0; x < 50 && !changed; ++x) changed = first.Pixel(x, y) != second.Pixel(x, y);
  EXPECT_TRUE(changed) << "the next frame is drawn";

  progress->Hide();
  // Forty intervals of 25, so a timer left running would be seen here.
  clock.tick += 1000;
  EXPECT_EQ(RunDue(), 0);
  progress->Show();
  clock.tick += 25;
  EXPECT_EQ(RunDue(), 1);
}

}  // namespace
