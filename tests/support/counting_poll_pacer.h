#pragma once
// A poll pacer for device-flow tests: it waits nothing, counts the waits and
// calls the test at each one, so the server's answers or the test decide.

#include <chrono>
#include <functional>

#include "cloud/device_flow/server_api.h"
#include "core/threading/event.h"

namespace TestSupport {

class CountingPollPacer : public RegistrationRestApi::PollPacer {
 public:
  std::chrono::steady_clock::time_point Now() override { return {}; }
  bool WaitCancelled(Common::Event& cancel, std::chrono::milliseconds) override {
    ++waits;
    if (onWait) onWait(waits);
    // A server that never ends the flow ends the test instead.
    return cancel.Wait(0) || waits > 50;
  }
  int waits = 0;
  std::function<void(int)> onWait;
};

}  // namespace TestSupport
