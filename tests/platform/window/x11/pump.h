#pragma once
#include <chrono>
#include <thread>

#include "../recording_window.h"

namespace X11Test {

// Runs the test thread's messages until the condition holds (X input and
// exposure arrive as posted messages); false when it still fails after five
// seconds.
template <typename Condition>
bool PumpUntil(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    WindowTest::Pump();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace X11Test
