/*
 * Formats and parses dates and times by the two pictures captured when the object was created,
 * with the mode choosing date, time or both. Formatting hands a picture to the system's rendering;
 * parsing hands it to ParsePattern and folds its failures into -1. The thread locale is asked for
 * again at each rendering, so it can differ from the one the pictures came from.
 */
#include "core/time/time_format_win.h"

#include "core/time/time_format_locale.h"

namespace Common {
namespace {

enum Mode : std::int32_t { DateOnly = 0, TimeOnly = 1 };

// An empty picture is how "no date" is stored; FormatDate answers 0 for it.
std::wstring DatePatternOf(Platform::LCID locale, std::int32_t dateStyle) {
  if (dateStyle == 0) return GetLocaleText(locale, Platform::LOCALE_SSHORTDATE);
  if (dateStyle >= 1 && dateStyle <= 3) return GetLocaleText(locale, Platform::LOCALE_SLONGDATE);
  return {};
}

// Tried in order before the locale's own time picture.
constexpr const wchar_t* kFixedTimePatterns[] = {L"HH:mm:ss tt", L"HH:mm tt", L"HH tt"};

}  // namespace

std::unique_ptr<TimeFormatWin> TimeFormatWin::Create(std::int32_t dateStyle, std::int32_t mode) {
  const Platform::LCID locale = Platform::GetThreadLocale();
  // The constructor is private, which std::make_unique could not reach.
  return std::unique_ptr<TimeFormatWin>(new TimeFormatWin(
      dateStyle, DatePatternOf(locale, dateStyle), GetLocaleText(locale, Platform::LOCALE_STIMEFORMAT), mode));
}

int TimeFormatWin::Format(const DateTime& value, std::wstring& out) {
  out.clear();
  if (!value.IsValid()) return 0;
  if (mode_ == DateOnly) return FormatDate(value, out);
  if (mode_ == TimeOnly) return FormatTime(value, out);
  return FormatDateTime(value, out);
}

int TimeFormatWin::FormatDate(const DateTime& value, std::wstring& out) const {
  out.clear();
  if (datePattern_.empty() || !value.IsSystemValid()) return 0;
  return FormatDateText(Platform::GetThreadLocale(), value.ToSystemTime(), datePattern_, out);
}

int TimeFormatWin::FormatTime(const DateTime& value, std::wstring& out) const {
  out.clear();
  if (timePattern_.empty() || !value.IsSystemValid()) return 0;
  return FormatTimeText(Platform::GetThreadLocale(), value.ToSystemTime(), timePattern_, out);
}

int TimeFormatWin::FormatDateTime(const DateTime& value, std::wstring& out) const {
  if (FormatDate(value, out) == 0) return 0;
  std::wstring time;
  if (FormatTime(value, time) == 0) {
    // The date is already in out and is removed, so a failure leaves no half result.
    out.clear();
    return 0;
  }
  out += L' ';
  out += time;
  // Counted afresh, because the two system counts each include a NUL.
  return static_cast<int>(out.size());
}

int TimeFormatWin::Parse(const std::wstring& text, DateTime& out) {
  if (mode_ == DateOnly) return ParsePattern(datePattern_, text, out) < 0 ? -1 : 0;
  if (mode_ == TimeOnly) {
    // "2:30 PM" fails the first picture at the second colon and fits the second one.
    for (const wchar_t* pattern : kFixedTimePatterns) {
      const int result = ParsePattern(pattern, text, out);
      if (result == 0) return 0;
      // The shape fitted but a value was too large, as in "25:00", so no further picture is tried.
      if (result == -2) return -1;
    }
    return ParsePattern(timePattern_, text, out) == 0 ? 0 : -1;
  }
  return ParsePattern(datePattern_ + L' ' + timePattern_, text, out) < 0 ? -1 : 0;
}

}  // namespace Common
