/*
 * Checks the event wrapper and the wait helpers built on it: what a wait answers for set, unset
 * and closed handles, and how a signal made on one thread ends a wait on another. Two waits in a
 * row on one event tell manual reset from automatic reset.
 */
#include "core/threading/event.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Platform::Win32::INFINITE;

TEST(CommonEvent, WaitIsTrueOnlyForASignal) {
  struct Case {
    bool ManualReset;
    bool InitiallySet;
    bool FirstWait;
    bool SecondWait;
  };
  // An automatic-reset event gives its signal to one wait, so false/true answers true and then
  // false; a manual-reset event stays set for both.
  const Case cases[] = {
      {true, true, true, true},
      {false, true, true, false},
      {true, false, false, false},
      {false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "manual " << c.ManualReset << " set " << c.InitiallySet);
    Common::Event event(c.ManualReset, c.InitiallySet);
    ASSERT_NE(event.GetHandle(), nullptr);
    EXPECT_EQ(event.Wait(0), c.FirstWait);
    EXPECT_EQ(event.Wait(1), c.SecondWait);
  }
}

TEST(CommonEvent, SetAndResetAnswerTheSystemsResult) {
  Common::Event event(true, false);
  EXPECT_TRUE(event.Set());
  EXPECT_EQ(Common::WaitForHandle(event), Platform::Win32::WAIT_OBJECT_0);
  EXPECT_TRUE(event.Reset());
  EXPECT_FALSE(event.Wait(0));
  std::thread setter([&] { event.Set(); });
  EXPECT_TRUE(event.Wait(INFINITE));
  setter.join();
}

TEST(WaitForAnyEvent, AnswersTheSignalledIndexOrMinusOne) {
  Common::Event first(true, false), second(true, false);
  const Platform::HANDLE both[2] = {first.GetHandle(), second.GetHandle()};
  second.Set();
  EXPECT_EQ(Common::WaitForAnyEvent(both, 2), 1);
  // With both set the lower index wins, so the answer moves from 1 to 0.
  first.Set();
  EXPECT_EQ(Common::WaitForAnyEvent(both, 2), 0);

  Platform::HANDLE closed = Platform::CreateEvent(true, true);
  Platform::CloseHandle(closed);
  // One closed handle fails the whole wait, although first is still signalled.
  const Platform::HANDLE withClosed[2] = {first.GetHandle(), closed};
  EXPECT_EQ(Common::WaitForAnyEvent(withClosed, 2), -1);
  EXPECT_EQ(Common::WaitForAnyEvent(both, 0), -1);
  EXPECT_EQ(Common::WaitForHandle(closed), Platform::Win32::WAIT_FAILED);
}

}  // namespace
