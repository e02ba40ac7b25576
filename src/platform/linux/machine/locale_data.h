#pragma once
#include <optional>
#include <string>

#include "platform/machine/locale_info.h"

// The texts of the known locales, shared by the locale functions.
namespace Platform::LocaleData {

struct Locale {
  LCID id;
  const wchar_t* name;
  const wchar_t* dateSeparator;
  const wchar_t* timeSeparator;
  const wchar_t* shortDate;
  const wchar_t* longDate;
  const wchar_t* timeFormat;
  const wchar_t* shortTime;
  const wchar_t* yearMonth;
  const wchar_t* am;
  const wchar_t* pm;
  const wchar_t* days[7];  // Monday first
  const wchar_t* abbreviatedDays[7];
  const wchar_t* months[13];
  const wchar_t* genitiveMonths[13];
  const wchar_t* abbreviatedMonths[13];
};

// The locale of an id (the default ids mean en-US); null when unknown.
const Locale* Find(LCID id) noexcept;

// The text of an LCType; nullopt when the type is not known.
std::optional<std::wstring> Text(const Locale& locale, LCTYPE type);

// Copies text and its NUL with the Win32 counting (see locale_info.h).
int CopyOut(const std::wstring& text, wchar_t* out, int size) noexcept;

}  // namespace Platform::LocaleData
