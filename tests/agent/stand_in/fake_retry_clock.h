#pragma once

// A retry clock that never waits: each pause moves it on and is recorded;
// each reading can also move it on, as if attempts took time.

#include <cstdint>
#include <vector>

#include "agent/requests/retry_clock.h"

namespace AgentTest {

class FakeRetryClock : public Tlv::RetryClock {
 public:
  std::uint64_t NowMs() override { return now += stepPerReading; }
  void Pause(std::uint32_t milliseconds) override {
    pauses.push_back(milliseconds);
    now += milliseconds;
  }
  std::uint64_t now = 1000;
  std::uint64_t stepPerReading = 0;
  std::vector<std::uint32_t> pauses;
};

}  // namespace AgentTest
