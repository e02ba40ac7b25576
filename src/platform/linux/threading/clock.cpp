/*
 * Supplies tick counts, the system time and conversions between seconds since 1970 and calendar
 * fields. Ticks and system time come from a test clock while one is set, and otherwise from the
 * Linux clocks. The conversions ignore the test clock; they share one routine for each direction,
 * which takes the C library function for UTC or local time as an argument and refuses seconds
 * outside the supported range.
 */
#include "platform/threading/clock.h"

#include <atomic>
#include <ctime>
#include <mutex>

namespace Platform {
namespace {

std::atomic<Clock*> gTestClock{nullptr};

std::uint64_t MonotonicMs() noexcept {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Cuts off the part below a millisecond: 2 s and 345,678,901 ns give 2345.
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

// localtime_r need not read TZ itself; make sure it has been read once.
void EnsureTimeZoneRead() noexcept {
  static std::once_flag once;
  std::call_once(once, [] { tzset(); });
}

bool InRuntimeRange(std::int64_t seconds) noexcept {
  return seconds >= 0 && seconds <= kMaxRuntimeSeconds;
}

// TimeFields and std::tm share the names of the calendar fields.
template <class From, class To>
void CopyFields(const From& from, To& to) noexcept {
  to.tm_sec = from.tm_sec;
  to.tm_min = from.tm_min;
  to.tm_hour = from.tm_hour;
  to.tm_mday = from.tm_mday;
  to.tm_mon = from.tm_mon;
  to.tm_year = from.tm_year;
  to.tm_wday = from.tm_wday;
  to.tm_yday = from.tm_yday;
  to.tm_isdst = from.tm_isdst;
}

using BreakDown = std::tm* (*)(const time_t*, std::tm*);
using Compose = time_t (*)(std::tm*);

// Leaves the fields untouched when the range check or the library call fails.
bool ToFields(std::int64_t seconds, TimeFields& fields, BreakDown breakDown) noexcept {
  if (!InRuntimeRange(seconds)) return false;
  const time_t t = static_cast<time_t>(seconds);
  std::tm tm{};
  if (!breakDown(&t, &tm)) return false;
  CopyFields(tm, fields);
  return true;
}

std::int64_t FromFields(TimeFields& fields, Compose compose) noexcept {
  std::tm tm{};
  CopyFields(fields, tm);
  // -1 is also a real instant for glibc; the range check below refuses it anyway.
  const std::int64_t seconds = compose(&tm);
  // Returns before the copy back, so a refused date leaves the caller's fields as they were.
  if (!InRuntimeRange(seconds)) return -1;
  // Hands back the normalised fields: 32 January comes back as 1 February, with weekday and day of
  // year filled in.
  CopyFields(tm, fields);
  return seconds;
}

std::tm* LocalBreakDown(const time_t* t, std::tm* tm) {
  EnsureTimeZoneRead();
  return localtime_r(t, tm);
}

}  // namespace

// Keeps the low 32 bits, so the count wraps to 0 after about 49.7 days; compare ticks by unsigned
// subtraction.
std::uint32_t GetTickCount() noexcept { return static_cast<std::uint32_t>(GetTickCount64()); }

std::uint64_t GetTickCount64() noexcept {
  if (Clock* clock = gTestClock.load(std::memory_order_acquire)) return clock->TickMs();
  return MonotonicMs();
}

std::int64_t GetSystemTimeNs() noexcept {
  if (Clock* clock = gTestClock.load(std::memory_order_acquire)) return clock->SystemTimeNs();
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

bool GetLocalOffsetSeconds(std::int64_t utcSeconds, std::int32_t& offset) noexcept {
  const time_t t = static_cast<time_t>(utcSeconds);
  std::tm tm{};
  if (!LocalBreakDown(&t, &tm)) return false;
  // Seconds east of UTC at that very instant, so daylight saving is included: 3600 for UTC+1.
  // Times before 1970 are accepted here.
  offset = static_cast<std::int32_t>(tm.tm_gmtoff);
  return true;
}

// Only the pointer is kept; the clock must live until null or another clock replaces it and
// running calls have finished.
void SetClockForTesting(Clock* clock) noexcept { gTestClock.store(clock, std::memory_order_release); }

bool GmTime64(std::int64_t seconds, TimeFields& fields) noexcept {
  return ToFields(seconds, fields, gmtime_r);
}

bool LocalTime64(std::int64_t seconds, TimeFields& fields) noexcept {
  return ToFields(seconds, fields, LocalBreakDown);
}

std::int64_t MkGmTime64(TimeFields& fields) noexcept { return FromFields(fields, timegm); }

std::int64_t MkTime64(TimeFields& fields) noexcept { return FromFields(fields, mktime); }

}  // namespace Platform
