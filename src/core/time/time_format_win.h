#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "core/time/time_format.h"

namespace Common {

// TimeFormat by the thread locale's pictures, read once when the object is
// made: formatting is the system's, parsing matches the text token by token
// against the picture.
class TimeFormatWin : public TimeFormat {
 public:
  // Date styles: 0 short date, 1 to 3 long date, other values no date.
  // Modes: 0 date only, 1 time only, other values date and time.
  static std::unique_ptr<TimeFormatWin> Create(std::int32_t dateStyle, std::int32_t mode);

  int Format(const DateTime& value, std::wstring& out) override;
  int Parse(const std::wstring& text, DateTime& out) override;

  // The system's count (NUL included) or 0.
  int FormatDate(const DateTime& value, std::wstring& out) const;
  int FormatTime(const DateTime& value, std::wstring& out) const;
  // The length of "date time" (no NUL) or 0.
  int FormatDateTime(const DateTime& value, std::wstring& out) const;

  // Matches text against the picture with the thread locale's names: 0 with a
  // local date-time in out; -1 for a mismatch, -2 for a value out of range or
  // a text that ends inside a four- or two-digit year (out then invalid).
  static int ParsePattern(const std::wstring& pattern, const std::wstring& text, DateTime& out);

  const std::wstring& DatePattern() const noexcept { return datePattern_; }
  const std::wstring& TimePattern() const noexcept { return timePattern_; }

 private:
  TimeFormatWin(std::int32_t dateStyle, std::wstring datePattern, std::wstring timePattern, std::int32_t mode)
      : dateStyle_(dateStyle),
        datePattern_(std::move(datePattern)),
        timePattern_(std::move(timePattern)),
        mode_(mode) {}

  std::int32_t dateStyle_;
  std::wstring datePattern_;
  std::wstring timePattern_;
  std::int32_t mode_;
};

}  // namespace Common
