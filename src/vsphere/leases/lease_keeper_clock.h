#pragma once

// The time and the pauses of the lease keeper's renewal thread. The real
// clock reads the wall clock and waits on an auto-reset event; tests put a
// clock of their own in its place to step the thread through virtual time.

#include <cstdint>
#include <memory>

#include "core/time/date_time.h"

namespace VirtualWareRaw {

// A Wait of this many milliseconds has no time limit.
inline constexpr std::uint32_t kLeaseWaitForever = 0xFFFFFFFF;

class LeaseKeeperClock {
 public:
  virtual ~LeaseKeeperClock() = default;
  // UTC.
  virtual Common::DateTime Now() = 0;
  // Returns after that many milliseconds or at a Wake, whichever comes
  // first; a Wake with no Wait pending ends the next Wait at once.
  virtual void Wait(std::uint32_t milliseconds) = 0;
  // Any thread.
  virtual void Wake() = 0;
};

std::shared_ptr<LeaseKeeperClock> CreateLeaseKeeperClock();

}  // namespace VirtualWareRaw
