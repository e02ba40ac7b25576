#pragma once
#include <string>

#include "core/time/date_time.h"

namespace Common {

// Turns date-times into text and back by the date and time formats of the
// calling thread's locale.
class TimeFormat {
 public:
  // The text of value (the out text is cleared first); the count the system
  // reports, 0 on failure with an empty text. Never throws.
  virtual int Format(const DateTime& value, std::wstring& out) = 0;
  // 0 with a local date-time, or -1 with the invalid value.
  virtual int Parse(const std::wstring& text, DateTime& out) = 0;
  virtual ~TimeFormat() = default;
};

}  // namespace Common
