#pragma once
#include <chrono>
#include <thread>

#include "support/time_bounds.h"

// Looks again every `every` until `done` holds, for states that send the test
// no word when they change (another program's window, file or log, the X
// server's picture); false when the bound (stretched by the build's factor,
// time_bounds.h) passed first.
namespace TestSupport {

template <typename Done>
bool PollUntil(Done done, std::chrono::milliseconds bound,
               std::chrono::milliseconds every = std::chrono::milliseconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + Scaled(bound);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(every);
  }
  return true;
}

}  // namespace TestSupport
