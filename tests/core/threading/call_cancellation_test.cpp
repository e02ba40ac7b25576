/*
 * Checks that a stop token installed on a thread by a scope object is seen by that thread and cuts
 * its pauses short. The token reaches the pause through the scope, so the scope has to be open on
 * the thread that pauses. Scopes nest: when the inner one ends, the outer token applies again.
 */
#include "core/threading/call_cancellation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stop_token>
#include <thread>

#include "support/bounded_call.h"

namespace {

using Common::CallCancellationScope;

// Far below the pauses asked for: a pause that is not cut short overruns it.
constexpr std::chrono::seconds kBound{20};
constexpr std::chrono::seconds kLongPause{60};

TEST(CallCancellation, AThreadWithoutOneIsNeverCancelled) {
  EXPECT_FALSE(Common::IsCallCancelled());
  EXPECT_FALSE(Common::PauseUnlessCallCancelled(std::chrono::milliseconds(1)));
}

TEST(CallCancellation, APauseEndsAtOnceWhenTheCallIsCancelledBeforeOrDuringIt) {
  for (const bool before : {true, false}) {
    SCOPED_TRACE(before ? "cancelled before" : "cancelled from another thread");
    std::stop_source cancellation;
    // The token is already stopped when the scope takes it, and the canceller's later request
    // changes nothing.
    if (before) cancellation.request_stop();
    bool cut = false;
    std::promise<void> pausing;
    const auto pause = [&] {
      // Opened in the same lambda as the pause, because the token holds for the thread that opened
      // the scope.
      const CallCancellationScope scope(cancellation.get_token());
      pausing.set_value();
      cut = Common::PauseUnlessCallCancelled(kLongPause);
    };
    // Cancels once the pause is about to start, so it is cut in its wait.
    std::thread canceller([&, started = pausing.get_future()]() mutable {
      started.wait();
      cancellation.request_stop();
    });
    EXPECT_TRUE(TestSupport::EndsWithin(kBound, pause, [] {}));
    canceller.join();
    EXPECT_TRUE(cut);
  }
}

TEST(CallCancellation, TheScopeGivesItsThreadAloneTheCancellationAndThenTheOneBefore) {
  std::stop_source outer;
  std::stop_source inner;
  const CallCancellationScope outerScope(outer.get_token());
  {
    const CallCancellationScope innerScope(inner.get_token());
    inner.request_stop();
    EXPECT_TRUE(Common::IsCallCancelled());
    // Starts true so that the check below fails unless the thread really stored false.
    bool otherThread = true;
    std::thread([&] { otherThread = Common::IsCallCancelled(); }).join();
    EXPECT_FALSE(otherThread);
  }
  // The stop of inner must not outlive its scope, and outer has not been stopped yet.
  EXPECT_FALSE(Common::IsCallCancelled());
  outer.request_stop();
  EXPECT_TRUE(Common::IsCallCancelled());
}

}  // namespace
