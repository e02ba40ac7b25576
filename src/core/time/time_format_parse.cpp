/*
 * Reads a date or time text by a picture such as "d MMMM yyyy" and builds a local date-time from
 * it. ParsePattern splits the picture into tokens, then walks them in order with one cursor over
 * the text; a token that matches moves the cursor and may write its value into a shared set of
 * fields. A -1 or -2 from a token ends the walk at once and becomes the result. The AM/PM choice
 * is kept apart and applied to the hour after the walk, and the validity of the finished date-time
 * decides the answer.
 */
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "core/time/time_format_locale.h"
#include "core/time/time_format_win.h"
#include "platform/system/ascii_text.h"

namespace Common {
namespace {

// The order is shared with kSpecifiers: SplitPattern casts a table index to this type and uses it
// as an index again. Literal must stay last, because its value is the size of the table.
enum TokenType {
  Year4, Year2, Year, DayName, DayAbbreviation, Day2, Day, MonthName, MonthAbbreviation, Month2, Month,
  Hour24Padded, Hour24, Hour12Padded, Hour12, Minute, Second, Designator, Literal
};

// Tried in this order at each position, so longer runs win.
constexpr std::array<std::wstring_view, Literal> kSpecifiers = {
    L"yyyy", L"yy", L"y", L"dddd", L"ddd", L"dd", L"d", L"MMMM", L"MMM", L"MM", L"M",
    L"HH", L"H", L"hh", L"h", L"mm", L"ss", L"tt"};

struct Token {
  TokenType type;
  std::wstring literal;
};

// "d 'de' MMMM" becomes Day, literal " ", literal "de", literal " " and MonthName. Inside quotes
// no specifier is looked for, so the "d" of "de" stays text.
std::vector<Token> SplitPattern(std::wstring_view pattern) {
  std::vector<Token> tokens;
  std::wstring run;
  auto flush = [&] {
    if (!run.empty()) tokens.push_back({Literal, std::move(run)});
    // A moved-from string has an unspecified value, so it is emptied before the next literal
    // collects in it.
    run.clear();
  };
  bool quoted = false;
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern[i] == L'\'') {
      // Closing the run here makes quoted text a literal of its own; the quote character goes into
      // no token.
      flush();
      quoted = !quoted;
      ++i;
      continue;
    }
    std::optional<TokenType> specifier;
    if (!quoted) {
      for (std::size_t type = 0; type < kSpecifiers.size() && !specifier; ++type) {
        if (pattern.substr(i).starts_with(kSpecifiers[type])) specifier = static_cast<TokenType>(type);
      }
    }
    // A character that starts no specifier, such as the colon in "HH:mm", joins the current
    // literal run.
    if (!specifier) {
      run += pattern[i++];
      continue;
    }
    flush();
    tokens.push_back({*specifier, {}});
    i += kSpecifiers[*specifier].size();
  }
  flush();
  return tokens;
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Letters and digits as the user's alphabet knows them; leading punctuation
// and blanks before a date are skipped.
bool IsCharAlphaNumeric(wchar_t c) {
  if (IsDigit(c) || Platform::IsAsciiLetter(c)) return true;
  // Non-ASCII characters below U+00C0 are refused, as are the multiplication and division signs,
  // which sit among the Latin-1 letters.
  if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x2BFF) return false;  // punctuation, symbols, arrows
  if (c >= 0x3000 && c <= 0x303F) return false;  // CJK punctuation
  // What remains counts as a letter, except surrogate halves and the byte order mark.
  return !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFEFF;
}

// Fields that the picture lacks, or that the text ends before, keep these values, so a time read
// alone falls on 1 January 1970.
struct Fields {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// A cursor over the text. It holds a reference, so the string must outlive it. A read that fails
// leaves the position where it was, which lets ConsumeName and ConsumeDayName try one name after
// another.
class Matcher {
 public:
  explicit Matcher(const std::wstring& text) : text_(text) {}

  bool AtEnd() const { return position_ >= text_.size(); }
  // The subtraction cannot wrap: the position moves only over characters already found to be
  // inside the text.
  std::size_t Remaining() const { return text_.size() - position_; }

  // Exactly `count` digits; nullopt (nothing consumed) when one is not.
  std::optional<int> FixedDigits(std::size_t count) {
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (position_ + i >= text_.size() || !IsDigit(text_[position_ + i])) return std::nullopt;
      value = value * 10 + (text_[position_ + i] - L'0');
    }
    // Moved only after the whole run has proved to be digits.
    position_ += count;
    return value;
  }

  // One digit, or two when the first is not "0" (day, month and year runs).
  std::optional<int> ShortNumber() {
    // At the end of the text this index yields the string's terminating NUL, which is no digit, so
    // the answer is nullopt.
    if (!IsDigit(text_[position_])) return std::nullopt;
    // "15" gives 15, while "05" gives 0 and leaves the "5" for the next token.
    const bool two = text_[position_] != L'0' && position_ + 1 < text_.size() && IsDigit(text_[position_ + 1]);
    return FixedDigits(two ? 2 : 1);
  }

  // One or two digits (time fields).
  std::optional<int> UpToTwoDigits() {
    if (!IsDigit(text_[position_])) return std::nullopt;
    const bool two = position_ + 1 < text_.size() && IsDigit(text_[position_ + 1]);
    return FixedDigits(two ? 2 : 1);
  }

  bool Consume(const std::wstring& expected) {
    // An empty name must not match, since each text starts with the empty string; locales without
    // a thirteenth month would otherwise match there without consuming anything. The comparison is
    // exact, case included.
    if (expected.empty() || std::wstring_view(text_).substr(position_).starts_with(expected) == false) return false;
    position_ += expected.size();
    return true;
  }

  void SkipLeadingSeparators() {
    while (!AtEnd() && !IsCharAlphaNumeric(text_[position_])) ++position_;
  }

 private:
  const std::wstring& text_;
  std::size_t position_ = 0;
};

// The month names as they stand next to a day number: the system renders the
// first of each month of 2006 as "ddMMMM" and the day is dropped.
std::vector<std::wstring> FullMonthNames(Platform::LCID locale) {
  // Holds 12 names when the system renders them all, 13 when the locale's own list is used
  // instead.
  std::vector<std::wstring> names;
  for (std::uint16_t month = 1; month <= 12; ++month) {
    Platform::SystemTime first{2006, month, 0, 1, 0, 0, 0, 0};
    std::wstring text;
    if (FormatDateText(locale, first, L"ddMMMM", text) == 0 || text.size() < 2) {
      // Names already rendered are dropped, so the list comes from one source. The length test
      // above also keeps substr(2) from throwing.
      names.clear();
      for (Platform::LCTYPE type = 0; type < 12; ++type)
        names.push_back(GetLocaleText(locale, Platform::LOCALE_SMONTHNAME1 + type));
      names.push_back(GetLocaleText(locale, Platform::LOCALE_SMONTHNAME13));
      return names;
    }
    // "dd" renders two digits, so "01May" leaves "May".
    names.push_back(text.substr(2));
  }
  return names;
}

std::vector<std::wstring> AbbreviatedMonthNames(Platform::LCID locale) {
  std::vector<std::wstring> names;
  for (Platform::LCTYPE type = 0; type < 12; ++type)
    names.push_back(GetLocaleText(locale, Platform::LOCALE_SABBREVMONTHNAME1 + type));
  names.push_back(GetLocaleText(locale, Platform::LOCALE_SABBREVMONTHNAME13));
  return names;
}

// The 1-based index of the first name the text continues with (consumed), or 0.
int ConsumeName(Matcher& matcher, const std::vector<std::wstring>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (matcher.Consume(names[i])) return static_cast<int>(i) + 1;
  }
  return 0;
}

// Reports nothing: a missing or unknown day name leaves the cursor in place, and the following
// token decides. Against "dddd, d MMMM" the text "5 May" then fails at the literal ", ".
void ConsumeDayName(Matcher& matcher, Platform::LCID locale, Platform::LCTYPE first) {
  for (Platform::LCTYPE day = 0; day < 7; ++day) {
    if (matcher.Consume(GetLocaleText(locale, first + day))) return;
  }
}

// The fallback lets "3 PM" be read in a locale that has no designators of its own.
std::wstring DesignatorText(Platform::LCID locale, Platform::LCTYPE type, const wchar_t* fallback) {
  std::wstring text = GetLocaleText(locale, type);
  return text.empty() ? fallback : text;
}

// 0, or the failure of the token (-1 mismatch, -2 out of range).
int MatchToken(const Token& token, Matcher& matcher, Fields& fields, std::optional<bool>& pm,
               Platform::LCID locale) {
  // Only the upper limit is tested here. The field is written last, so a failing value never
  // reaches it.
  auto number = [&](std::optional<int> value, int& field, int limit) {
    if (!value) return -1;
    if (*value > limit) return -2;
    field = *value;
    return 0;
  };
  switch (token.type) {
    case Year4:
    case Year2: {
      const std::size_t digits = token.type == Year4 ? 4 : 2;
      // Tested before the digits: against "yyyy" the text "20" gives -2, but "20ab" gives -1.
      if (matcher.Remaining() < digits) return -2;
      return number(matcher.FixedDigits(digits), fields.year, 9999);
    }
    case Year: return number(matcher.ShortNumber(), fields.year, 99);
    case Day2: return number(matcher.FixedDigits(2), fields.day, 31);
    case Day: return number(matcher.ShortNumber(), fields.day, 31);
    case Month2: return number(matcher.FixedDigits(2), fields.month, 13);
    case Month: return number(matcher.ShortNumber(), fields.month, 13);
    // The 12-hour forms share the limit 23, because the 1 to 12 range matters only with a
    // designator and ParsePattern checks it then.
    case Hour24Padded:
    case Hour24:
    case Hour12Padded:
    case Hour12: return number(matcher.UpToTwoDigits(), fields.hour, 23);
    case Minute: return number(matcher.UpToTwoDigits(), fields.minute, 59);
    case Second: return number(matcher.UpToTwoDigits(), fields.second, 59);
    case DayName: ConsumeDayName(matcher, locale, Platform::LOCALE_SDAYNAME1); return 0;
    case DayAbbreviation: ConsumeDayName(matcher, locale, Platform::LOCALE_SABBREVDAYNAME1); return 0;
    // An unknown name is no failure in itself: month and cursor stay, and the next token has to
    // match at the same place.
    case MonthName:
      if (int month = ConsumeName(matcher, FullMonthNames(locale)); month != 0) fields.month = month;
      return 0;
    case MonthAbbreviation: {
      const std::vector<std::wstring> names = AbbreviatedMonthNames(locale);
      const int month = ConsumeName(matcher, names);
      if (month != 0) fields.month = month;
      // The list has 13 entries, so back() is the thirteenth name. An unknown abbreviation is a
      // mismatch where that name is empty; otherwise the month stays as it was.
      return month == 0 && names.back().empty() ? -1 : 0;
    }
    case Designator:
      if (matcher.Consume(DesignatorText(locale, Platform::LOCALE_S1159, L"AM"))) pm = false;
      else if (matcher.Consume(DesignatorText(locale, Platform::LOCALE_S2359, L"PM"))) pm = true;
      else return -1;
      return 0;
    case Literal: return matcher.Consume(token.literal) ? 0 : -1;
  }
  return -1;
}

}  // namespace

int TimeFormatWin::ParsePattern(const std::wstring& pattern, const std::wstring& text, DateTime& out) {
  // Reset before anything can fail, so an early return never leaves the caller's old value in out.
  out = DateTime(DateTime::Local);
  if (text.empty()) return -1;
  const Platform::LCID locale = Platform::GetThreadLocale();
  Fields fields;
  std::optional<bool> pm;
  Matcher matcher(text);
  matcher.SkipLeadingSeparators();
  for (const Token& token : SplitPattern(pattern)) {
    // A text may stop before its picture does: "14:30" against "HH:mm:ss tt" is accepted as
    // 14:30:00.
    if (matcher.AtEnd()) break;
    if (const int result = MatchToken(token, matcher, fields, pm, locale); result != 0) return result;
  }
  // Done after the loop because a picture may put the designator before the hour. 12 AM becomes 0,
  // 12 PM stays 12 and 3 PM becomes 15; 0 or 15 with a designator is out of range.
  if (pm) {
    if (fields.hour == 0 || fields.hour > 12) return -2;
    if (!*pm && fields.hour == 12) fields.hour = 0;
    if (*pm && fields.hour < 12) fields.hour += 12;
  }
  // The limits in MatchToken keep each field within 16 bits, so the casts lose nothing. The
  // constant zeros are the day of the week and the milliseconds.
  const Platform::SystemTime time{static_cast<std::uint16_t>(fields.year), static_cast<std::uint16_t>(fields.month), 0,
                                  static_cast<std::uint16_t>(fields.day),  static_cast<std::uint16_t>(fields.hour),
                                  static_cast<std::uint16_t>(fields.minute), static_cast<std::uint16_t>(fields.second),
                                  0};
  out = DateTime::FromSystemTime(time, DateTime::Local, -1);
  return out.IsValid() ? 0 : -1;
}

}  // namespace Common
