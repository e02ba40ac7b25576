/*
 * Formats dates and times for a known locale by walking a picture such as "d MMMM yyyy".
 * GetDateFormat and GetTimeFormat check the flags, then give Format a default picture type, a
 * validity check and a renderer. Format finds the locale, takes the given time or the current
 * local one, validates it, renders it and leaves the size rules to LocaleData::CopyOut. Both
 * renderers rely on WalkPicture for quotes and letter runs and supply only the meaning of each
 * run.
 */
#include <functional>
#include <string>

#include "platform/system/last_error.h"
#include "platform/linux/machine/locale_data.h"
#include "platform/machine/locale_info.h"

namespace Platform {
using namespace Win32;

namespace {

using Locale = LocaleData::Locale;
// Renders one run of a specifier letter.
using RunRenderer = std::function<void(wchar_t letter, int run, std::wstring& out)>;

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table.
int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// 0 = Sunday; the caller's day of week is not trusted.
int DayOfWeek(int year, int month, int day) {
  static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as the end of the previous year, which puts the leap day last. For
  // 2024-02-29 the year becomes 2023 and the sum is 2023 + 505 - 20 + 5 + 3 + 29 = 2545, which
  // leaves 4, a Thursday.
  if (month < 3) --year;
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

bool IsValidDate(const SystemTime& time) {
  // The month test has to come before DaysInMonth, which would otherwise index outside its table.
  return time.wYear >= 1601 && time.wYear <= 30827 && time.wMonth >= 1 && time.wMonth <= 12 &&
         time.wDay >= 1 && time.wDay <= DaysInMonth(time.wYear, time.wMonth);
}

bool IsValidTime(const SystemTime& time) {
  return time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60 && time.wMilliseconds < 1000;
}

SystemTime CurrentLocalTime() {
  const std::int64_t nanoseconds = GetSystemTimeNs();
  TimeFields fields;
  SystemTime time;
  if (!LocalTime64(nanoseconds / 1000000000, fields)) return time;
  time.wYear = static_cast<std::uint16_t>(fields.tm_year + 1900);
  time.wMonth = static_cast<std::uint16_t>(fields.tm_mon + 1);
  time.wDay = static_cast<std::uint16_t>(fields.tm_mday);
  time.wHour = static_cast<std::uint16_t>(fields.tm_hour);
  time.wMinute = static_cast<std::uint16_t>(fields.tm_min);
  time.wSecond = static_cast<std::uint16_t>(fields.tm_sec);
  // Comes from the same clock reading as the seconds, so the two agree: 1234567890 ns is 1234 ms
  // and leaves 234.
  time.wMilliseconds = static_cast<std::uint16_t>(nanoseconds / 1000000 % 1000);
  return time;
}

// The width is a minimum: 5 with width 2 gives "05", while 123 stays "123".
void Number(int value, int width, std::wstring& out) {
  std::wstring digits = std::to_wstring(value);
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), L'0');
  out += digits;
}

// Walks the picture: quoted text is copied without its quotes (two quotes
// inside quotes give one), runs of a letter in `letters` go to the renderer,
// everything else is copied.
void WalkPicture(const std::wstring& picture, const wchar_t* letters, const RunRenderer& render,
                 std::wstring& out) {
  for (std::size_t i = 0; i < picture.size();) {
    const wchar_t c = picture[i];
    if (c == L'\'') {
      // For hour 3, "h 'o''clock'" gives "3 o'clock". Letters inside quotes never reach the
      // renderer.
      for (++i; i < picture.size(); ++i) {
        if (picture[i] != L'\'') {
          out += picture[i];
        } else if (i + 1 < picture.size() && picture[i + 1] == L'\'') {
          out += L'\'';
          ++i;
        } else {
          break;
        }
      }
      // Steps over the closing quote. If the quote was never closed, i ends one past the size and
      // the loop still stops.
      ++i;
      continue;
    }
    if (std::wstring_view(letters).find(c) == std::wstring_view::npos) {
      out += c;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < picture.size() && picture[end] == c) ++end;
    render(c, static_cast<int>(end - i), out);
    i = end;
  }
}

// Month names are genitive next to a day number ("d MMMM").
bool ShowsDayNumber(const std::wstring& picture) {
  // Going through WalkPicture keeps a quoted "d" from counting. Runs of three or more are weekday
  // names, so "dddd MMMM" alone does not ask for the genitive.
  bool found = false;
  std::wstring ignored;
  WalkPicture(picture, L"d", [&](wchar_t, int run, std::wstring&) { found = found || run <= 2; }, ignored);
  return found;
}

std::wstring RenderDate(const Locale& locale, const SystemTime& time, const std::wstring& picture) {
  const bool genitive = ShowsDayNumber(picture);
  const int month = time.wMonth - 1;
  // Shifts Sunday from 0 to 6 and Monday from 1 to 0, to match the order of the day tables.
  const int weekday = (DayOfWeek(time.wYear, time.wMonth, time.wDay) + 6) % 7;  // Monday first
  std::wstring out;
  WalkPicture(picture, L"dMy", [&](wchar_t letter, int run, std::wstring& text) {
    if (letter == L'd') {
      // The run length doubles as the width: day 5 is "5" for "d" and "05" for "dd".
      if (run <= 2) Number(time.wDay, run, text);
      else text += run == 3 ? locale.abbreviatedDays[weekday] : locale.days[weekday];
    } else if (letter == L'M') {
      // In ru-RU, "d MMMM" takes "января" where "MMMM yyyy" takes "Январь".
      if (run <= 2) Number(time.wMonth, run, text);
      else if (run == 3) text += locale.abbreviatedMonths[month];
      else text += genitive ? locale.genitiveMonths[month] : locale.months[month];
    } else if (run <= 2) {
      Number(time.wYear % 100, run, text);
    } else {
      // Three or more letters print the full year; 4 is only the minimum width, so 30827 keeps its
      // five digits.
      Number(time.wYear, 4, text);
    }
  }, out);
  return out;
}

std::wstring RenderTime(const Locale& locale, const SystemTime& time, const std::wstring& picture) {
  std::wstring out;
  WalkPicture(picture, L"hHmst", [&](wchar_t letter, int run, std::wstring& text) {
    const int width = run >= 2 ? 2 : 1;
    switch (letter) {
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      case L'h': Number(time.wHour % 12 == 0 ? 12 : time.wHour % 12, width, text); break;
      case L'H': Number(time.wHour, width, text); break;
      case L'm': Number(time.wMinute, width, text); break;
      case L's': Number(time.wSecond, width, text); break;
      default: {
        // A single "t" gives the first letter, "A" or "P" in en-US. The ru-RU designators are
        // empty, so nothing is added there.
        const std::wstring designator = time.wHour < 12 ? locale.am : locale.pm;
        text += run == 1 ? designator.substr(0, 1) : designator;
      }
    }
  }, out);
  return out;
}

using Renderer = std::wstring (*)(const Locale&, const SystemTime&, const std::wstring&);

int Format(LCID id, const SystemTime* time, const wchar_t* format, LCTYPE defaultPicture,
           bool (*isValid)(const SystemTime&), Renderer render, wchar_t* out, int size) noexcept {
  const Locale* locale = LocaleData::Find(id);
  // A null output is accepted only with size 0, which asks for the needed length.
  if (locale == nullptr || size < 0 || (size > 0 && out == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  try {
    const SystemTime value = time != nullptr ? *time : CurrentLocalTime();
    if (!isValid(value)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    // The dereference relies on defaultPicture being a type that Text knows, as the three passed
    // by the callers below are. A new caller must keep to that.
    const std::wstring picture = format != nullptr ? std::wstring(format) : *LocaleData::Text(*locale, defaultPicture);
    return LocaleData::CopyOut(render(*locale, value, picture), out, size);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

}  // namespace

int GetDateFormat(LCID locale, std::uint32_t flags, const SystemTime* time, const wchar_t* format,
                  wchar_t* out, int size) noexcept {
  flags &= ~LOCALE_NOUSEROVERRIDE;
  // With the override bit removed, only the default, short and long date choices remain. A flag
  // merely selects a default picture, so it cannot be combined with an explicit one.
  if (flags > DATE_LONGDATE || (format != nullptr && flags != 0)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const LCTYPE picture = flags == DATE_LONGDATE ? LOCALE_SLONGDATE : LOCALE_SSHORTDATE;
  return Format(locale, time, format, picture, &IsValidDate, &RenderDate, out, size);
}

int GetTimeFormat(LCID locale, std::uint32_t flags, const SystemTime* time, const wchar_t* format,
                  wchar_t* out, int size) noexcept {
  if ((flags & ~LOCALE_NOUSEROVERRIDE) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  // Only the time fields are checked and used, so the date part of the structure may hold
  // anything.
  return Format(locale, time, format, LOCALE_STIMEFORMAT, &IsValidTime, &RenderTime, out, size);
}

}  // namespace Platform
