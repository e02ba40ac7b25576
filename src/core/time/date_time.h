#pragma once

#include "core/time/date_time_calendar.h"
#include "platform/threading/clock.h"

#include <compare>
#include <cstdint>

namespace Common {

// A point in time: seconds since 1970-01-01 00:00:00 UTC with nanoseconds, a
// kind (local time or UTC) and the broken-down calendar fields of that kind.
// Valid from 1601-01-01 00:00:00 to 29229671-12-31 23:59:59 UTC. Nothing
// throws: an operation that fails leaves the invalid value (seconds
// INT64_MIN, nanoseconds and fields 0, kind kept), so callers test IsValid().
class DateTime {
 public:
  // Every kind other than Local converts as UTC.
  enum Kind : std::int32_t { Local = 1, Utc = 2 };

  static const DateTime MinValue;
  static const DateTime MaxValue;
  static const DateTime Epoch;
  // The last instant the C runtime converts without the reference year.
  static const DateTime MaxDirectValue;
  // The range a Windows SYSTEMTIME holds.
  static const DateTime MinSystemValue;
  static const DateTime MaxSystemValue;

  // The invalid value of the kind; SetFields makes a date of it.
  constexpr explicit DateTime(std::int32_t kind = Utc) noexcept : kind_(kind) {}
  // The instant with its fields in the kind; invalid when seconds lie outside
  // the valid range or the conversion fails. Nanoseconds are kept as given.
  constexpr DateTime(std::int32_t kind, std::int64_t seconds, std::int32_t nanoseconds) noexcept
      : seconds_(seconds), nanoseconds_(nanoseconds), kind_(kind) {
    if (!ToBrokenDown(seconds, kind == Local)) SetInvalid();
  }

  // The wall clock to the millisecond, with local or UTC fields.
  static DateTime Now() noexcept;
  static DateTime NowUtc() noexcept;
  // A value of the kind from the SYSTEMTIME's fields (its day of week is
  // ignored); invalid unless the result is system-valid.
  static DateTime FromSystemTime(const Platform::SystemTime& time, std::int32_t kind,
                                 std::int32_t daylightSaving) noexcept;

  constexpr bool IsValid() const noexcept { return seconds_ != kInvalidSeconds; }
  // Valid and not after 30827-12-31 23:59:59 UTC.
  bool IsSystemValid() const noexcept;

  constexpr std::int64_t Seconds() const noexcept { return seconds_; }
  constexpr std::int32_t Nanoseconds() const noexcept { return nanoseconds_; }
  constexpr std::int32_t GetKind() const noexcept { return kind_; }
  // Broken-down fields with the meaning of the C tm, in the value's kind.
  constexpr const Platform::TimeFields& Fields() const noexcept { return fields_; }
  constexpr std::int32_t GetMilliseconds() const noexcept { return nanoseconds_ / 1000000; }

  // The same instant in the other kind.
  DateTime ToLocal() const noexcept;
  DateTime ToUtc() const noexcept;

  // Milliseconds from rhs to this value: the seconds' difference x 1000 plus
  // the nanoseconds' difference in whole milliseconds (truncated toward zero).
  // Both must be valid (asserted).
  std::int64_t DiffMilliseconds(const DateTime& rhs) const noexcept;

  // Adds to the calendar fields with carries and recomputes the instant from
  // them. For a local value this is clock arithmetic that keeps the
  // daylight-saving flag the value had; the runtime decides the instant. The
  // value must be valid (asserted; an invalid value stays as it is).
  void AddMilliseconds(std::int64_t count) noexcept;

  // Sets the fields (month 1-based; any field may be out of range and is
  // normalized: month 13 is January of the next year, month 0 December of the
  // year before, day 40, hour 25...) and computes the instant in the value's
  // kind. daylightSaving: positive in effect, 0 not, negative: let the runtime
  // decide. Failure leaves the invalid value.
  void SetFields(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                 std::int32_t minute, std::int32_t second, std::int64_t nanoseconds,
                 std::int32_t daylightSaving) noexcept;

  // The fields as a SYSTEMTIME (local fields for a local value, no
  // conversion). A value that is not system-valid is asserted and gives a
  // zeroed SYSTEMTIME.
  Platform::SystemTime ToSystemTime() const noexcept;

  // Ordered by the instant: seconds, then nanoseconds; kind and fields are not compared.
  friend constexpr bool operator==(const DateTime& a, const DateTime& b) noexcept {
    return a.seconds_ == b.seconds_ && a.nanoseconds_ == b.nanoseconds_;
  }
  friend constexpr std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) noexcept {
    if (auto order = a.seconds_ <=> b.seconds_; order != 0) return order;
    return a.nanoseconds_ <=> b.nanoseconds_;
  }

 private:
  static constexpr std::int64_t kInvalidSeconds = INT64_MIN;

  static bool LocalFieldsOf(std::int64_t seconds, Platform::TimeFields& fields) noexcept;

  constexpr bool ToBrokenDown(std::int64_t seconds, bool local) noexcept {
    if (seconds < Calendar::kMinSeconds || seconds > Calendar::kMaxSeconds) return false;
    if (local) return LocalFieldsOf(seconds, fields_);
    fields_ = Calendar::FieldsOf(seconds);
    return true;
  }
  constexpr void SetInvalid() noexcept {
    fields_ = {};
    seconds_ = kInvalidSeconds;
    nanoseconds_ = 0;
  }

  // Recomputes the instant from the fields with the daylight-saving flag.
  void Update(std::int32_t daylightSaving) noexcept;
  // The carry chain of AddMilliseconds; each step recomputes when no carry is left.
  void AddNanoseconds(std::int64_t count, bool recompute) noexcept;
  void AddSeconds(std::int64_t count) noexcept;
  void AddMinutes(std::int64_t count) noexcept;
  void AddHours(std::int64_t count) noexcept;
  void AddDays(std::int64_t count) noexcept;

  Platform::TimeFields fields_;
  std::int64_t seconds_ = kInvalidSeconds;
  std::int32_t nanoseconds_ = 0;
  std::int32_t kind_ = Utc;
};

inline constexpr DateTime DateTime::MinValue{DateTime::Utc, Calendar::kMinSeconds, 0};
inline constexpr DateTime DateTime::MaxValue{DateTime::Utc, Calendar::kMaxSeconds, 999999999};
inline constexpr DateTime DateTime::Epoch{DateTime::Utc, 0, 0};
inline constexpr DateTime DateTime::MaxDirectValue{DateTime::Utc, Platform::kMaxRuntimeSeconds, 999999999};
inline constexpr DateTime DateTime::MinSystemValue{DateTime::Utc, Calendar::kMinSeconds, 0};
inline constexpr DateTime DateTime::MaxSystemValue{DateTime::Utc, 910670515199, 999999999};

}  // namespace Common
