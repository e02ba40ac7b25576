#pragma once

// For a call that must end on its own within a bound (a client giving up on
// a silent peer): when it has not, `release` ends it, so a failing test
// reports the overrun instead of hanging.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

namespace TestSupport {

inline ::testing::AssertionResult EndsWithin(std::chrono::seconds bound, const std::function<void()>& call,
                                             const std::function<void()>& release) {
  std::future<void> done = std::async(std::launch::async, call);
  if (done.wait_for(bound) == std::future_status::ready) {
    done.get();
    return ::testing::AssertionSuccess();
  }
  release();
  done.wait();
  return ::testing::AssertionFailure() << "still waiting on the peer after " << bound.count() << " s";
}

}  // namespace TestSupport
