#pragma once
#include <string>

#include "platform/threading/clock.h"
#include "platform/machine/locale_info.h"

// Locale texts and the system's date and time rendering, each read with the
// two-call pattern (ask the length, then fill a buffer of it).
namespace Common {

// The locale's text up to its first NUL; empty when the call fails.
std::wstring GetLocaleText(Platform::LCID locale, Platform::LCTYPE type);

// time by the date (or time) picture; the system's count (NUL included), 0 on
// failure. The out text holds the result without its NUL.
int FormatDateText(Platform::LCID locale, const Platform::SystemTime& time, const std::wstring& pattern,
                   std::wstring& out);
int FormatTimeText(Platform::LCID locale, const Platform::SystemTime& time, const std::wstring& pattern,
                   std::wstring& out);

}  // namespace Common
