/*
 * Checks locale texts, the thread's locale, and the dates and times rendered from pictures, for US
 * English and Russian. LocaleText and Render turn a call into a plain string, with "<failed>" for
 * a count of 0, so that tables can list good and refused input side by side. Counts, error codes
 * and default pictures are checked by direct calls. The thread locale is state that outlives a
 * test, so the test that changes it sets it back.
 */
#include "platform/machine/locale_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/last_error.h"

namespace {

using Platform::SystemTime;

std::wstring LocaleText(Platform::LCID locale, Platform::LCTYPE type) {
  wchar_t buffer[128] = {};
  const int count = Platform::GetLocaleInfo(locale, type, buffer, 128);
  // The count includes the terminator, so a text that is present but empty, such as the Russian
  // LOCALE_S1159, gives 1 and not the 0 of a failure.
  return count > 0 ? std::wstring(buffer) : L"<failed>";
}

TEST(LocaleInfo, AnswersTheLocaleTexts) {
  struct Case {
    Platform::LCID locale;
    Platform::LCTYPE type;
    std::wstring expected;
  };
  // Day names are numbered from Monday, so an offset of 6 is Sunday; month names start at January,
  // so 8 is September. The last two rows are an unknown type and a locale that is not supported,
  // and both must fail.
  const std::vector<Case> cases = {
      {Platform::kLocaleEnUs, Platform::LOCALE_SSHORTDATE, L"M/d/yyyy"},
      {Platform::kLocaleEnUs, Platform::LOCALE_SLONGDATE, L"dddd, MMMM d, yyyy"},
      {Platform::kLocaleEnUs, Platform::LOCALE_STIMEFORMAT, L"h:mm:ss tt"},
      {Platform::kLocaleEnUs, Platform::LOCALE_S2359, L"PM"},
      {Platform::kLocaleEnUs, Platform::LOCALE_SDAYNAME1 + 6, L"Sunday"},
      {Platform::kLocaleEnUs, Platform::LOCALE_SABBREVMONTHNAME1 + 8, L"Sep"},
      {Platform::kLocaleEnUs, Platform::LOCALE_SMONTHNAME13, L""},
      {Platform::LOCALE_USER_DEFAULT, Platform::LOCALE_SNAME | Platform::LOCALE_NOUSEROVERRIDE, L"en-US"},
      {Platform::kLocaleRuRu, Platform::LOCALE_SSHORTDATE, L"dd.MM.yyyy"},
      {Platform::kLocaleRuRu, Platform::LOCALE_S1159, L""},
      {Platform::kLocaleRuRu, Platform::LOCALE_SMONTHNAME1 + 2, L"Март"},
      {Platform::kLocaleEnUs, 0x7777, L"<failed>"},
      {0x0407, Platform::LOCALE_SSHORTDATE, L"<failed>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocaleText(c.locale, c.type), c.expected) << std::hex << c.locale << " " << c.type;
  }
}

TEST(LocaleInfo, CountsLikeWin32) {
  // "M/d/yyyy" is 8 characters, and the terminator makes 9.
  EXPECT_EQ(Platform::GetLocaleInfo(Platform::kLocaleEnUs, Platform::LOCALE_SSHORTDATE, nullptr, 0), 9);
  wchar_t small[4];
  EXPECT_EQ(Platform::GetLocaleInfo(Platform::kLocaleEnUs, Platform::LOCALE_SSHORTDATE, small, 4), 0);
  EXPECT_EQ(Platform::GetLastError(), Platform::Win32::ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(Platform::GetLocaleInfo(Platform::kLocaleEnUs, 0x7777, nullptr, 0), 0);
  EXPECT_EQ(Platform::GetLastError(), Platform::Win32::ERROR_INVALID_FLAGS);
}

TEST(LocaleInfo, ThreadLocaleIsPerThreadAndKnown) {
  EXPECT_EQ(Platform::GetThreadLocale(), Platform::kLocaleEnUs);
  EXPECT_FALSE(Platform::SetThreadLocale(0x0407));
  EXPECT_EQ(Platform::GetLastError(), Platform::Win32::ERROR_INVALID_PARAMETER);
  ASSERT_TRUE(Platform::SetThreadLocale(Platform::kLocaleRuRu));
  EXPECT_EQ(Platform::GetThreadLocale(), Platform::kLocaleRuRu);
  // Puts back the locale that the first check of this test expects, since later tests may run on
  // the same thread.
  ASSERT_TRUE(Platform::SetThreadLocale(Platform::kLocaleEnUs));
}

// Passes flags of 0 because the picture is explicit; a format flag together with a picture is
// refused, as DefaultPicturesAndFlags shows.
std::wstring Render(bool date, Platform::LCID locale, const SystemTime& time, const wchar_t* picture) {
  wchar_t buffer[128] = {};
  const int count = date ? Platform::GetDateFormat(locale, 0, &time, picture, buffer, 128)
                         : Platform::GetTimeFormat(locale, 0, &time, picture, buffer, 128);
  return count > 0 ? std::wstring(buffer) : L"<failed>";
}

TEST(LocaleInfo, RendersDateAndTimePictures) {
  // The fields run year, month, weekday, day, hour, minute, second, millisecond.
  const SystemTime morning{2009, 7, 0, 5, 8, 3, 9, 0};   // a Sunday
  // The weekday field says 3, a Wednesday, but the expected text is "Tue": the name must be worked
  // out from the date, not taken from the field.
  const SystemTime evening{2024, 12, 3, 24, 23, 45, 0, 0};
  // A leap day, valid in 2024, while the table's 29 February 2023 must fail. Hour 0 shows as 12 AM
  // on the 12-hour clock and as 00 with HH.
  const SystemTime midnight{2024, 2, 0, 29, 0, 0, 0, 0};
  struct Case {
    bool date;
    Platform::LCID locale;
    SystemTime time;
    const wchar_t* picture;
    std::wstring expected;
  };
  // Quoted text is copied as it is, and a doubled quote inside it stands for one quote. A Russian
  // month changes its form beside a day number: "d MMMM" gives "июля", while the month without a
  // day gives "Июль".
  const std::vector<Case> cases = {
      {true, Platform::kLocaleEnUs, morning, L"M/d/yyyy", L"7/5/2009"},
      {true, Platform::kLocaleEnUs, morning, L"dddd, MMMM dd, yy", L"Sunday, July 05, 09"},
      {true, Platform::kLocaleEnUs, evening, L"ddd MMM y", L"Tue Dec 24"},
      {true, Platform::kLocaleEnUs, morning, L"'Day' d 'of' MMMM", L"Day 5 of July"},
      {true, Platform::kLocaleEnUs, morning, L"'it''s' d", L"it's 5"},
      {true, Platform::kLocaleEnUs, morning, L"ddMMMM", L"05July"},
      {true, Platform::kLocaleRuRu, morning, L"d MMMM yyyy 'г.'", L"5 июля 2009 г."},
      {true, Platform::kLocaleRuRu, morning, L"MMMM yyyy", L"Июль 2009"},
      {true, Platform::kLocaleRuRu, morning, L"dddd", L"воскресенье"},
      {true, Platform::kLocaleEnUs, SystemTime{2023, 2, 0, 29, 0, 0, 0, 0}, L"d", L"<failed>"},
      {false, Platform::kLocaleEnUs, morning, L"h:mm:ss tt", L"8:03:09 AM"},
      {false, Platform::kLocaleEnUs, evening, L"hh:mm t", L"11:45 P"},
      {false, Platform::kLocaleEnUs, midnight, L"h:mm tt", L"12:00 AM"},
      {false, Platform::kLocaleEnUs, midnight, L"HH:mm:ss", L"00:00:00"},
      {false, Platform::kLocaleRuRu, evening, L"H:mm:ss", L"23:45:00"},
      {false, Platform::kLocaleEnUs, SystemTime{2024, 1, 0, 1, 24, 0, 0, 0}, L"H", L"<failed>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Render(c.date, c.locale, c.time, c.picture), c.expected) << (c.date ? "date " : "time ") << c.expected.size();
  }
}

TEST(LocaleInfo, DefaultPicturesAndFlags) {
  const SystemTime time{2024, 3, 0, 4, 15, 7, 0, 0};
  wchar_t buffer[64];
  ASSERT_GT(Platform::GetDateFormat(Platform::kLocaleEnUs, Platform::DATE_LONGDATE, &time, nullptr, buffer, 64), 0);
  // The weekday field is 0, a Sunday, yet 4 March 2024 must come out as Monday.
  EXPECT_EQ(std::wstring(buffer), L"Monday, March 4, 2024");
  ASSERT_GT(Platform::GetTimeFormat(Platform::kLocaleEnUs, 0, &time, nullptr, buffer, 64), 0);
  EXPECT_EQ(std::wstring(buffer), L"3:07:00 PM");
  // DATE_LONGDATE chooses a default picture, so giving a picture as well is a contradiction and
  // fails.
  EXPECT_EQ(Platform::GetDateFormat(Platform::kLocaleEnUs, Platform::DATE_LONGDATE, &time, L"d", buffer, 64), 0);
  EXPECT_EQ(Platform::GetLastError(), Platform::Win32::ERROR_INVALID_FLAGS);
  // With no buffer the call only counts: "3/4/2024" is 8 characters plus the terminator.
  EXPECT_EQ(Platform::GetDateFormat(Platform::kLocaleEnUs, 0, &time, L"M/d/yyyy", nullptr, 0), 9);
}

}  // namespace
