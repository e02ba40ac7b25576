#pragma once

#include "platform/threading/clock.h"
#include "support/scoped_environment.h"

#include <cstdint>

namespace ClockTest {

// Switches TZ for a scope and restores the previous value.
using TimeZoneScope = TestSupport::ScopedTimeZone;

// Replaces the platform's tick and wall clock while it exists.
class FakeClock : public Platform::Clock {
 public:
  std::uint64_t tick = 0;
  std::int64_t systemTimeNs = 0;

  FakeClock() { Platform::SetClockForTesting(this); }
  ~FakeClock() override { Platform::SetClockForTesting(nullptr); }
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  std::uint64_t TickMs() override { return tick; }
  std::int64_t SystemTimeNs() override { return systemTimeNs; }
};

}  // namespace ClockTest
