/*
 * Keeps a date-time's calendar fields and its UTC seconds in step. Arithmetic changes the fields,
 * passes carries upward from nanoseconds to days, and ends in Update, which derives seconds_ from
 * the fields through LocalTime or the UTC calendar code. Conversions between kinds go the other
 * way: the instant stays and the constructor rebuilds the fields. A failed step makes the whole
 * value invalid.
 */
#include "core/time/date_time.h"

#include "core/time/date_time_local.h"
#include "core/error/safe_assert.h"

namespace Common {
namespace {

using Calendar::FloorDiv;
using Calendar::FloorMod;

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
constexpr std::int64_t kNanosecondsPerMillisecond = 1000000;

// UTC needs no runtime: Gregorian arithmetic is exact over the whole range.
bool UtcSecondsOf(Platform::TimeFields& fields, std::int64_t& seconds) noexcept {
  // Normalizing comes first because WallSecondsOf reads tm_yday and needs the time of day in
  // range.
  if (!Calendar::NormalizeFields(fields, 0)) return false;
  const std::int64_t s = Calendar::WallSecondsOf(fields);
  if (s < Calendar::kMinSeconds || s > Calendar::kMaxSeconds) return false;
  // Normalizing leaves month 0, so the real month, day and weekday are rebuilt from the seconds.
  fields = Calendar::FieldsOf(s);
  seconds = s;
  return true;
}

// Adds count to a field kept in 0..unit-1; answers the carry into the next field.
std::int64_t AddWithCarry(std::int32_t& field, std::int64_t count, std::int64_t unit) noexcept {
  // Reducing count first keeps the sum small for any count. Field 30, count -100, unit 60: the sum
  // is 30 - 40 = -10, the field becomes 50 and the carry is -1 - 1 = -2.
  const std::int64_t sum = field + count % unit;
  field = static_cast<std::int32_t>(FloorMod(sum, unit));
  return count / unit + FloorDiv(sum, unit);
}

DateTime NowOfKind(std::int32_t kind) noexcept {
  // Floor division keeps the fraction non-negative before 1970: -1 ns becomes -1 ms, stored as
  // second -1 with 999 ms.
  const std::int64_t ms = FloorDiv(Platform::GetSystemTimeNs(), kNanosecondsPerMillisecond);
  return DateTime(kind, FloorDiv(ms, 1000), static_cast<std::int32_t>(FloorMod(ms, 1000) * kNanosecondsPerMillisecond));
}

}  // namespace

bool DateTime::LocalFieldsOf(std::int64_t seconds, Platform::TimeFields& fields) noexcept {
  return LocalTime::FieldsOf(seconds, fields);
}

DateTime DateTime::Now() noexcept { return NowOfKind(Local); }

DateTime DateTime::NowUtc() noexcept { return NowOfKind(Utc); }

DateTime DateTime::FromSystemTime(const Platform::SystemTime& time, std::int32_t kind,
                                  std::int32_t daylightSaving) noexcept {
  DateTime value(kind);
  value.SetFields(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond,
                  std::int64_t{time.wMilliseconds} * kNanosecondsPerMillisecond, daylightSaving);
  // A 16-bit wYear can name years beyond MaxSystemValue that SetFields accepts.
  if (!value.IsSystemValid()) value.SetInvalid();
  return value;
}

bool DateTime::IsSystemValid() const noexcept {
  // No lower test is needed, since MinSystemValue is also the earliest valid second.
  return IsValid() && seconds_ <= MaxSystemValue.seconds_;
}

DateTime DateTime::ToLocal() const noexcept {
  return IsValid() ? DateTime(Local, seconds_, nanoseconds_) : DateTime(Local);
}

DateTime DateTime::ToUtc() const noexcept {
  return IsValid() ? DateTime(Utc, seconds_, nanoseconds_) : DateTime(Utc);
}

std::int64_t DateTime::DiffMilliseconds(const DateTime& rhs) const noexcept {
  SAFE_ASSERT(IsValid() && rhs.IsValid());
  // Wrapping arithmetic: invalid operands give a meaningless number, never undefined behaviour.
  const std::uint64_t seconds = static_cast<std::uint64_t>(seconds_) - static_cast<std::uint64_t>(rhs.seconds_);
  // The fraction may be negative: 5 s less 3.4 s gives 2000 - 400 = 1600.
  return static_cast<std::int64_t>(seconds * 1000u) + (nanoseconds_ - rhs.nanoseconds_) / kNanosecondsPerMillisecond;
}

void DateTime::AddMilliseconds(std::int64_t count) noexcept {
  if (!SAFE_ASSERT(IsValid()) || count == 0) return;
  // The milliseconds move; the nanoseconds below them stay.
  std::int32_t milliseconds = GetMilliseconds();
  const std::int64_t carry = AddWithCarry(milliseconds, count, 1000);
  nanoseconds_ = static_cast<std::int32_t>(milliseconds * kNanosecondsPerMillisecond +
                                           nanoseconds_ % kNanosecondsPerMillisecond);
  // Without a carry the second is unchanged, so fields and seconds_ still agree and no Update is
  // needed.
  if (carry != 0) AddSeconds(carry);
}

void DateTime::SetFields(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                         std::int32_t minute, std::int32_t second, std::int64_t nanoseconds,
                         std::int32_t daylightSaving) noexcept {
  // Month 0 gives month0 = -1, which floors to year - 1 and tm_mon 11, December. NormalizeFields
  // relies on tm_mon being 0..11.
  const std::int64_t month0 = std::int64_t{month} - 1;
  const std::int64_t tmYear = std::int64_t{year} - 1900 + FloorDiv(month0, 12);
  if (tmYear < INT32_MIN || tmYear > INT32_MAX) {
    SetInvalid();
    return;
  }
  fields_ = {};
  fields_.tm_sec = second;
  fields_.tm_min = minute;
  fields_.tm_hour = hour;
  fields_.tm_mday = day;
  fields_.tm_mon = static_cast<std::int32_t>(FloorMod(month0, 12));
  fields_.tm_year = static_cast<std::int32_t>(tmYear);
  fields_.tm_isdst = daylightSaving;
  nanoseconds_ = 0;
  // Recompute is forced because seconds_ does not match the new fields even when the nanoseconds
  // carry nothing.
  AddNanoseconds(nanoseconds, true);
}

Platform::SystemTime DateTime::ToSystemTime() const noexcept {
  if (!SAFE_ASSERT(IsSystemValid())) return {};
  Platform::SystemTime time;
  // The check above bounds the year, so it fits 16 bits.
  time.wYear = static_cast<std::uint16_t>(fields_.tm_year + 1900);
  time.wMonth = static_cast<std::uint16_t>(fields_.tm_mon + 1);
  time.wDayOfWeek = static_cast<std::uint16_t>(fields_.tm_wday);
  time.wDay = static_cast<std::uint16_t>(fields_.tm_mday);
  time.wHour = static_cast<std::uint16_t>(fields_.tm_hour);
  time.wMinute = static_cast<std::uint16_t>(fields_.tm_min);
  time.wSecond = static_cast<std::uint16_t>(fields_.tm_sec);
  time.wMilliseconds = static_cast<std::uint16_t>(nanoseconds_ / kNanosecondsPerMillisecond);
  return time;
}

// Writes seconds_ only on success and leaves nanoseconds_ alone, so callers settle the nanoseconds
// first.
void DateTime::Update(std::int32_t daylightSaving) noexcept {
  fields_.tm_isdst = daylightSaving;
  fields_.tm_wday = -1;
  fields_.tm_yday = -1;
  std::int64_t seconds = 0;
  const bool done = kind_ == Local ? LocalTime::SecondsOf(fields_, seconds) : UtcSecondsOf(fields_, seconds);
  if (!done) {
    SetInvalid();
    return;
  }
  seconds_ = seconds;
}

void DateTime::AddNanoseconds(std::int64_t count, bool recompute) noexcept {
  if (const std::int64_t carry = AddWithCarry(nanoseconds_, count, kNanosecondsPerSecond)) AddSeconds(carry);
  else if (recompute) Update(fields_.tm_isdst);
}

// A carry hands the recomputing to the next step, so a chain runs Update once, after the last
// field is set. One second added to 23:59:59 zeroes second, minute and hour, then adds a day.
void DateTime::AddSeconds(std::int64_t count) noexcept {
  if (const std::int64_t carry = AddWithCarry(fields_.tm_sec, count, 60)) AddMinutes(carry);
  else Update(fields_.tm_isdst);
}

void DateTime::AddMinutes(std::int64_t count) noexcept {
  if (const std::int64_t carry = AddWithCarry(fields_.tm_min, count, 60)) AddHours(carry);
  else Update(fields_.tm_isdst);
}

void DateTime::AddHours(std::int64_t count) noexcept {
  if (const std::int64_t carry = AddWithCarry(fields_.tm_hour, count, 24)) AddDays(carry);
  else Update(fields_.tm_isdst);
}

void DateTime::AddDays(std::int64_t count) noexcept {
  // By now count has been divided by 60, 60 and 24, so this 64-bit sum cannot overflow. A day too
  // large for tm_mday goes through NormalizeFields, which turns it into a year and day.
  const std::int64_t day = fields_.tm_mday + count;
  if (day >= INT32_MIN && day <= INT32_MAX) {
    fields_.tm_mday = static_cast<std::int32_t>(day);
  } else if (!Calendar::NormalizeFields(fields_, count)) {
    SetInvalid();
    return;
  }
  Update(fields_.tm_isdst);
}

}  // namespace Common
