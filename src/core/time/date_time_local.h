#pragma once

#include "platform/threading/clock.h"

#include <cstdint>

// Local time over the C runtime's conversions, which reach only from 1970 to
// the first hours of 3001. Other instants take the zone's offset and
// daylight-saving flag of the same calendar day in a reference year the
// runtime handles (1970 for years up to 1970, else 3000; February 29 counts
// as February 28).
namespace Common::LocalTime {

// Local fields of UTC seconds; false outside DateTime's valid range or when
// the runtime refuses.
bool FieldsOf(std::int64_t seconds, Platform::TimeFields& fields) noexcept;

// UTC seconds of local fields (any values; month 0..11; tm_isdst as the
// runtime's mktime reads it). On success the fields are normalized.
bool SecondsOf(Platform::TimeFields& fields, std::int64_t& seconds) noexcept;

}  // namespace Common::LocalTime
