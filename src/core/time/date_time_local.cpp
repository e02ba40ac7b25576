#include "core/time/date_time_local.h"

#include "core/time/date_time_calendar.h"
#include "core/error/safe_assert.h"

namespace Common::LocalTime {
namespace {

using namespace Calendar;

std::int64_t ReferenceYear(std::int64_t year) noexcept { return year <= 1970 ? 1970 : 3000; }

bool InValidRange(std::int64_t seconds) noexcept { return seconds >= kMinSeconds && seconds <= kMaxSeconds; }

// The fields at realSeconds on the clock that gave `ref` for refSeconds: the
// same offset from UTC and the same daylight-saving flag. Working from the
// offset rather than moving the reference fields back keeps leap days right
// when the offset moves the local date across February 28/29.
Platform::TimeFields Shifted(const Platform::TimeFields& ref, std::int64_t refSeconds,
                             std::int64_t realSeconds) noexcept {
  const std::int64_t offset = WallSecondsOf(ref) - refSeconds;
  Platform::TimeFields fields = Calendar::FieldsOf(realSeconds + offset);
  fields.tm_isdst = ref.tm_isdst;
  return fields;
}

// Fields normalized to month 0 with tm_mday = tm_yday + 1.
bool SecondsByReferenceYear(Platform::TimeFields& crtTm, std::int64_t& seconds) noexcept {
  if (!SAFE_ASSERT(!crtTm.tm_mon && crtTm.tm_mday == crtTm.tm_yday + 1)) return false;
  const std::int64_t year = std::int64_t{crtTm.tm_year} + 1900;
  const std::int64_t refYear = ReferenceYear(year);
  // January 1 up to 1970 becomes January 2, 1970, so that times east of UTC
  // stay after the epoch where the runtime accepts them.
  std::int32_t correction = 0;
  if (year <= 1970 && crtTm.tm_yday == 0) correction = 1;
  else if (IsLeapYear(year) && crtTm.tm_yday >= 59) correction = -1;

  Platform::TimeFields ref = crtTm;
  ref.tm_year = static_cast<std::int32_t>(refYear - 1900);
  ref.tm_mday += correction;
  const std::int64_t refSeconds = Platform::MkTime64(ref);
  if (refSeconds < 0) return false;
  const std::int64_t real =
      refSeconds + (DayNumberOfYear(year) - DayNumberOfYear(refYear) - correction) * kSecondsPerDay;
  if (!InValidRange(real)) return false;
  crtTm = Shifted(ref, refSeconds, real);
  seconds = real;
  return true;
}

}  // namespace

bool FieldsOf(std::int64_t seconds, Platform::TimeFields& fields) noexcept {
  if (!InValidRange(seconds)) return false;
  if (seconds >= 0 && seconds <= Platform::kMaxRuntimeSeconds) return Platform::LocalTime64(seconds, fields);

  const YearAndDay yd = YearAndDayOf(FloorDiv(seconds, kSecondsPerDay) + kEpochDay);
  const std::int64_t refYear = ReferenceYear(yd.year);
  const std::int32_t leapCorrection = (IsLeapYear(yd.year) && yd.dayOfYear >= 59) ? -1 : 0;
  const std::int64_t refSeconds =
      (DayNumberOfYear(refYear) - kEpochDay + yd.dayOfYear + leapCorrection) * kSecondsPerDay +
      FloorMod(seconds, kSecondsPerDay);
  Platform::TimeFields ref;
  if (!Platform::LocalTime64(refSeconds, ref)) return false;
  fields = Shifted(ref, refSeconds, seconds);
  return true;
}

bool SecondsOf(Platform::TimeFields& fields, std::int64_t& seconds) noexcept {
  std::int64_t direct = Platform::MkTime64(fields);
  if (direct >= 0) {
    seconds = direct;
    return true;
  }
  const std::int32_t yearBefore = fields.tm_year;
  if (!NormalizeFields(fields, 0)) return false;
  if (fields.tm_year != yearBefore) {
    direct = Platform::MkTime64(fields);
    if (direct >= 0) {
      seconds = direct;
      return true;
    }
  }
  // Only years out of the runtime's reach take the reference year, and of
  // 1970 only January 1 (times east of UTC that fall before the epoch).
  const std::int32_t y = fields.tm_year;
  if (!((y <= 70 || y > 1100) && (y != 70 || fields.tm_mday == 1))) return false;
  return SecondsByReferenceYear(fields, seconds);
}

}  // namespace Common::LocalTime
