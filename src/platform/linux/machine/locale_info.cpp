/*
 * Holds the built-in texts of two locales, en-US and ru-RU, and answers Win32 locale queries from
 * them. GetLocaleInfo chains three steps: Find turns an id into a table entry, Text picks the
 * string for an LCType, and CopyOut applies the size rules. The thread locale is a separate
 * per-thread id, checked against the same table when set; GetLocaleInfo uses the id it is given
 * and does not consult it.
 */
#include "platform/machine/locale_info.h"

#include "platform/system/last_error.h"
#include "platform/linux/machine/locale_data.h"

namespace Platform {
using namespace Win32;

namespace LocaleData {
namespace {

// Entries are filled by position, so they must follow the field order of Locale exactly. The 13th
// month is empty in both. English repeats its month names as genitives because the date renderer
// reads that array for either locale.
const Locale kLocales[] = {
    {kLocaleEnUs, L"en-US", L"/", L":", L"M/d/yyyy", L"dddd, MMMM d, yyyy", L"h:mm:ss tt", L"h:mm tt",
     L"MMMM yyyy", L"AM", L"PM",
     {L"Monday", L"Tuesday", L"Wednesday", L"Thursday", L"Friday", L"Saturday", L"Sunday"},
     {L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat", L"Sun"},
     {L"January", L"February", L"March", L"April", L"May", L"June", L"July", L"August", L"September",
      L"October", L"November", L"December", L""},
     {L"January", L"February", L"March", L"April", L"May", L"June", L"July", L"August", L"September",
      L"October", L"November", L"December", L""},
     {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun", L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec",
      L""}},
    {kLocaleRuRu, L"ru-RU", L".", L":", L"dd.MM.yyyy", L"d MMMM yyyy 'г.'", L"H:mm:ss", L"H:mm",
     L"MMMM yyyy", L"", L"",
     {L"понедельник", L"вторник", L"среда", L"четверг", L"пятница", L"суббота", L"воскресенье"},
     {L"Пн", L"Вт", L"Ср", L"Чт", L"Пт", L"Сб", L"Вс"},
     {L"Январь", L"Февраль", L"Март", L"Апрель", L"Май", L"Июнь", L"Июль", L"Август", L"Сентябрь",
      L"Октябрь", L"Ноябрь", L"Декабрь", L""},
     {L"января", L"февраля", L"марта", L"апреля", L"мая", L"июня", L"июля", L"августа", L"сентября",
      L"октября", L"ноября", L"декабря", L""},
     {L"янв", L"фев", L"мар", L"апр", L"май", L"июн", L"июл", L"авг", L"сен", L"окт", L"ноя", L"дек",
      L""}},
};

}  // namespace

const Locale* Find(LCID id) noexcept {
  // The default ids are resolved here, so they need no table entries. The returned pointer refers
  // to static data and stays valid.
  if (id == LOCALE_USER_DEFAULT || id == LOCALE_SYSTEM_DEFAULT) id = kLocaleEnUs;
  for (const Locale& locale : kLocales) {
    if (locale.id == id) return &locale;
  }
  return nullptr;
}

std::optional<std::wstring> Text(const Locale& locale, LCTYPE type) {
  // The override bit would keep the type from matching below.
  type &= ~LOCALE_NOUSEROVERRIDE;
  // Day ids run from Monday, as the arrays do: LOCALE_SDAYNAME1 + 6 is Sunday.
  if (type >= LOCALE_SDAYNAME1 && type < LOCALE_SDAYNAME1 + 7) return locale.days[type - LOCALE_SDAYNAME1];
  if (type >= LOCALE_SABBREVDAYNAME1 && type < LOCALE_SABBREVDAYNAME1 + 7)
    return locale.abbreviatedDays[type - LOCALE_SABBREVDAYNAME1];
  // Stops at twelve because the 13th month has an id outside this run and is handled in the
  // switch.
  if (type >= LOCALE_SMONTHNAME1 && type < LOCALE_SMONTHNAME1 + 12) return locale.months[type - LOCALE_SMONTHNAME1];
  if (type >= LOCALE_SABBREVMONTHNAME1 && type < LOCALE_SABBREVMONTHNAME1 + 12)
    return locale.abbreviatedMonths[type - LOCALE_SABBREVMONTHNAME1];
  switch (type) {
    case LOCALE_SNAME: return locale.name;
    case LOCALE_SDATE: return locale.dateSeparator;
    case LOCALE_STIME: return locale.timeSeparator;
    case LOCALE_SSHORTDATE: return locale.shortDate;
    case LOCALE_SLONGDATE: return locale.longDate;
    case LOCALE_STIMEFORMAT: return locale.timeFormat;
    case LOCALE_SSHORTTIME: return locale.shortTime;
    case LOCALE_SYEARMONTH: return locale.yearMonth;
    case LOCALE_S1159: return locale.am;
    case LOCALE_S2359: return locale.pm;
    case LOCALE_SMONTHNAME13: return locale.months[12];
    case LOCALE_SABBREVMONTHNAME13: return locale.abbreviatedMonths[12];
    default: return std::nullopt;
  }
}

int CopyOut(const std::wstring& text, wchar_t* out, int size) noexcept {
  const int needed = static_cast<int>(text.size()) + 1;
  // Tested before the pointer, so a length query may pass null. For "en-US", size 0 returns 6,
  // size 5 fails with ERROR_INSUFFICIENT_BUFFER and size 6 copies the text and returns 6.
  if (size == 0) return needed;
  if (out == nullptr || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  text.copy(out, text.size());
  out[text.size()] = L'\0';
  return needed;
}

}  // namespace LocaleData

namespace {
// Each thread starts with en-US and sees only its own changes, so no lock is needed.
thread_local LCID threadLocale = kLocaleEnUs;
}  // namespace

LCID GetThreadLocale() noexcept { return threadLocale; }

bool SetThreadLocale(LCID locale) noexcept {
  if (LocaleData::Find(locale) == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // Keeps the id as given: a default id is accepted and later returned unchanged, not as the en-US
  // id.
  threadLocale = locale;
  return true;
}

int GetLocaleInfo(LCID locale, LCTYPE type, wchar_t* data, int size) noexcept {
  const LocaleData::Locale* found = LocaleData::Find(locale);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  try {
    std::optional<std::wstring> text = LocaleData::Text(*found, type);
    if (!text) {
      // An unknown type is reported differently from an unknown locale, which gets
      // ERROR_INVALID_PARAMETER above.
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    return LocaleData::CopyOut(*text, data, size);
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

}  // namespace Platform
