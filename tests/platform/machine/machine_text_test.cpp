// The program's one UTF-8 decoder and the platform's machine text over it;
// the core converter's use of it is tested with Common::Utf8ToWide.
#include "platform/machine/machine_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {
namespace {

// Gives the form as a word, so that a failed comparison prints "over-long" and not a bare
// enumerator number.
const char* FormName(Utf8Form form) {
  switch (form) {
    case Utf8Form::kValid:
      return "valid";
    case Utf8Form::kOverLong:
      return "over-long";
    case Utf8Form::kBeyondUnicode:
      return "beyond Unicode";
    case Utf8Form::kBroken:
      return "broken";
  }
  return "?";
}

// Over-long and out-of-range sequences still report the value they spell and their full length, so
// a caller can choose how to treat them. Only a broken one gives U+FFFD with length 1, which lets
// decoding resume at the very next byte.
TEST(DecodeUtf8Sequence, TellsEachFormWithItsValueAndLength) {
  struct Case {
    const char* name;
    std::string bytes;
    // The offset where decoding starts; the bytes before it must have no influence.
    std::size_t at;
    char32_t value;
    std::size_t length;
    Utf8Form form;
  };
  // C3 A9 gives (3 << 6) + 0x29 = 0xE9. C0 AF gives 0x2F, a slash that one byte could hold, hence
  // over-long. F4 90 80 80 gives 0x110000, one past the highest code point. Literals such as
  // "\xE2\x82" "A" are split because A is a hex digit and would otherwise be read as part of the
  // escape.
  const std::vector<Case> cases = {
      {"ascii", "a", 0, U'a', 1, Utf8Form::kValid},
      {"zero byte inside the text", std::string(1, '\0'), 0, 0, 1, Utf8Form::kValid},
      {"two bytes", "\xC3\xA9", 0, 0xE9, 2, Utf8Form::kValid},
      {"three bytes", "\xE2\x82\xAC", 0, 0x20AC, 3, Utf8Form::kValid},
      {"four bytes", "\xF0\x9F\x98\x80", 0, 0x1F600, 4, Utf8Form::kValid},
      {"highest code point", "\xF4\x8F\xBF\xBF", 0, 0x10FFFF, 4, Utf8Form::kValid},
      {"lowest of two bytes", "\xC2\x80", 0, 0x80, 2, Utf8Form::kValid},
      {"lowest of three bytes", "\xE0\xA0\x80", 0, 0x800, 3, Utf8Form::kValid},
      {"lowest of four bytes", "\xF0\x90\x80\x80", 0, 0x10000, 4, Utf8Form::kValid},
      {"encoded high surrogate", "\xED\xA0\x80", 0, 0xD800, 3, Utf8Form::kValid},
      {"encoded low surrogate", "\xED\xBF\xBF", 0, 0xDFFF, 3, Utf8Form::kValid},
      {"over-long pair", "\xC0\xAF", 0, U'/', 2, Utf8Form::kOverLong},
      {"over-long zero", "\xC0\x80", 0, 0, 2, Utf8Form::kOverLong},
      {"over-long triple", "\xE0\x80\xAF", 0, U'/', 3, Utf8Form::kOverLong},
      {"over-long quad", "\xF0\x82\x82\xAC", 0, 0x20AC, 4, Utf8Form::kOverLong},
      {"just beyond Unicode", "\xF4\x90\x80\x80", 0, 0x110000, 4, Utf8Form::kBeyondUnicode},
      {"F7 lead", "\xF7\xBF\xBF\xBF", 0, 0x1FFFFF, 4, Utf8Form::kBeyondUnicode},
      {"lone continuation byte", "\x80", 0, 0xFFFD, 1, Utf8Form::kBroken},
      {"F8 lead", "\xF8\x88\x80\x80\x80", 0, 0xFFFD, 1, Utf8Form::kBroken},
      {"FF", "\xFF", 0, 0xFFFD, 1, Utf8Form::kBroken},
      {"lead before a plain byte", "\xE2\x82" "A", 0, 0xFFFD, 1, Utf8Form::kBroken},
      {"lead cut by the end", "a\xE2\x82", 1, 0xFFFD, 1, Utf8Form::kBroken},
      {"four-byte lead cut by the end", "\xF0\x9F\x98", 0, 0xFFFD, 1, Utf8Form::kBroken},
      {"read from the middle", "ab\xC3\xA9", 2, 0xE9, 2, Utf8Form::kValid},
  };
  for (const Case& c : cases) {
    const Utf8Sequence sequence = DecodeUtf8Sequence(c.bytes, c.at);
    EXPECT_EQ(static_cast<std::uint32_t>(sequence.value), static_cast<std::uint32_t>(c.value)) << c.name;
    EXPECT_EQ(sequence.length, c.length) << c.name;
    EXPECT_STREQ(FormName(sequence.form), FormName(c.form)) << c.name;
  }
}

// The conversion puts one U+FFFD for each byte of a faulty sequence, not one for the whole: the
// over-long triple gives three. In the truncated triple E2 is broken, 82 is then a lone
// continuation byte, and the A after them survives.
TEST(MachineText, ReplacesEachByteOfAFaultySequenceAndKeepsSurrogates) {
  struct Case {
    const char* name;
    std::string bytes;
    std::wstring units;
  };
  // Each wchar_t holds one UTF-16 unit, so U+1F600 needs two: less 0x10000 it is 0xF600, whose
  // upper bits give 0xD800 + 0x3D and lower ten bits 0xDC00 + 0x200.
  const std::vector<Case> cases = {
      {"mixed", "a\xC3\xA9\xE2\x82\xAC", L"a\u00E9\u20AC"},
      {"outside the BMP", "\xF0\x9F\x98\x80", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}},
      {"over-long pair", "\xC0\xAF", L"\uFFFD\uFFFD"},
      {"over-long triple", "x\xE0\x80\xAFy", L"x\uFFFD\uFFFD\uFFFDy"},
      {"beyond Unicode", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"lone continuation", "\x80" "a", L"\uFFFDa"},
      {"truncated triple resynchronises", "\xE2\x82" "A", L"\uFFFD\uFFFDA"},
      {"encoded surrogate", "\xED\xA0\x80", std::wstring{wchar_t(0xD800)}},
      {"empty", "", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16Units(c.bytes), c.units) << c.name;
}

TEST(MachineText, LoneSurrogatesComeBackFromTheirThreeBytes) {
  // The last text has its surrogates in reverse order, low before high, so they do not form a pair
  // and must come back as two separate units.
  for (const std::wstring& units : {std::wstring{wchar_t(0xD800)}, std::wstring{L'a', wchar_t(0xDC00), L'b'},
                                   std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)}}) {
    EXPECT_EQ(Utf8ToUtf16Units(Utf16UnitsToUtf8(units)), units);
  }
}

}  // namespace
}  // namespace Platform
