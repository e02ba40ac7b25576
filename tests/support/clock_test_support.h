#pragma once

#include "platform/clock.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace ClockTest {

// Switches TZ for a scope and restores the previous value.
class TimeZoneScope {
 public:
  explicit TimeZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZoneScope() {
    if (previous_) setenv("TZ", previous_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  TimeZoneScope(const TimeZoneScope&) = delete;
  TimeZoneScope& operator=(const TimeZoneScope&) = delete;

 private:
  std::optional<std::string> previous_;
};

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
