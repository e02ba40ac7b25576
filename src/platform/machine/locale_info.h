#pragma once
#include <cstdint>

#include "platform/threading/clock.h"

// National language support: locale texts and the date and time pictures, as
// GetLocaleInfoW, GetDateFormatW and GetTimeFormatW give them. The locales
// known are en-US and ru-RU. Results follow the Win32 counting: with a size of
// 0 the count needed (terminating NUL included) is returned and nothing is
// written; otherwise the count written, or 0 with the last error
// (ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER, ERROR_INVALID_FLAGS).
namespace Platform {

using LCID = std::uint32_t;
using LCTYPE = std::uint32_t;

inline constexpr LCID kLocaleEnUs = 0x0409;
inline constexpr LCID kLocaleRuRu = 0x0419;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
namespace Win32 {
inline constexpr std::uint32_t ERROR_INVALID_FLAGS = 1004;
}  // namespace Win32

inline constexpr LCTYPE LOCALE_NOUSEROVERRIDE = 0x80000000;
inline constexpr LCTYPE LOCALE_SDATE = 0x1D;
inline constexpr LCTYPE LOCALE_STIME = 0x1E;
inline constexpr LCTYPE LOCALE_SSHORTDATE = 0x1F;
inline constexpr LCTYPE LOCALE_SLONGDATE = 0x20;
inline constexpr LCTYPE LOCALE_S1159 = 0x28;
inline constexpr LCTYPE LOCALE_S2359 = 0x29;
inline constexpr LCTYPE LOCALE_SDAYNAME1 = 0x2A;           // Monday; ..7 = 0x30 Sunday
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x31;     // ..7 = 0x37
inline constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x38;         // ..12 = 0x43
inline constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x44;   // ..12 = 0x4F
inline constexpr LCTYPE LOCALE_SNAME = 0x5C;
inline constexpr LCTYPE LOCALE_SSHORTTIME = 0x79;
inline constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;
inline constexpr LCTYPE LOCALE_SYEARMONTH = 0x1006;
inline constexpr LCTYPE LOCALE_SMONTHNAME13 = 0x100E;
inline constexpr LCTYPE LOCALE_SABBREVMONTHNAME13 = 0x100F;

inline constexpr std::uint32_t DATE_SHORTDATE = 0x1;
inline constexpr std::uint32_t DATE_LONGDATE = 0x2;

// The calling thread's locale: en-US until SetThreadLocale chose another.
LCID GetThreadLocale() noexcept;
// False (ERROR_INVALID_PARAMETER) for a locale that is not known.
bool SetThreadLocale(LCID locale) noexcept;

int GetLocaleInfo(LCID locale, LCTYPE type, wchar_t* data, int size) noexcept;

// Renders time (null: the current local time) by the picture `format`, or
// when it is null by the locale's short (flags 0 or DATE_SHORTDATE) or long
// (DATE_LONGDATE) date. Day: d, dd, ddd, dddd; month: M, MM, MMM, MMMM (the
// genitive name when the picture also shows the day number); year: y, yy,
// yyyy; text in single quotes is copied ('' inside quotes is one quote).
int GetDateFormat(LCID locale, std::uint32_t flags, const SystemTime* time, const wchar_t* format,
                  wchar_t* out, int size) noexcept;
// As GetDateFormat with the time picture (null: LOCALE_STIMEFORMAT; flags must
// be 0): h, hh (12-hour), H, HH, m, mm, s, ss, t, tt (designator).
int GetTimeFormat(LCID locale, std::uint32_t flags, const SystemTime* time, const wchar_t* format,
                  wchar_t* out, int size) noexcept;

}  // namespace Platform
