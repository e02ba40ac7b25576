#pragma once

// The pauses of a session: the fault control's pause before a repeat and the
// back-off of task waits. Tests replace it to see the schedule without
// sleeping; Cancel ends waits that would otherwise have no practical limit.

#include <cstdint>
#include <memory>

namespace VirtualWareRaw {

class WaitClock {
 public:
  virtual ~WaitClock() = default;
  // Waits this long on the calling thread; false when canceled (at once,
  // before or during the wait). Several threads may wait at once: a session
  // and its clones share their clock.
  virtual bool Sleep(std::uint32_t milliseconds) = 0;
  // Ends the current and every later Sleep. Any thread.
  virtual void Cancel() = 0;
};

// The real clock: sleeps on a condition variable that Cancel wakes.
std::shared_ptr<WaitClock> CreateWaitClock();

}  // namespace VirtualWareRaw
