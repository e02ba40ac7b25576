/*
 * Checks conversion between UTF-8 bytes and wide text at three levels. The low-level functions
 * fill an output string and return a flag, the string-returning forms replace bad input silently,
 * and the Core function throws on it. Tables cover the low-level pair in both directions,
 * including malformed sequences and unpaired surrogates. The last test covers plain unit-by-unit
 * array copies, which involve no UTF-8 at all.
 */
#include "core/strings/text_conversion.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/error/error.h"

namespace {

struct DecodeCase {
  const char* name;
  // The text is compared even when valid is false, because decoding goes on past a bad sequence
  // and still delivers output.
  std::string bytes;
  std::wstring expected;
  bool valid;
};

TEST(Utf8ToWide, DecodesAndFlagsInvalidSequences) {
  // C0 AF carries the bits of 0x2F, so it yields "/" but is reported as invalid for its length. F4
  // 90 80 80 would be 0x110000, one past the last code point, and is replaced as a whole. F0 9F 98
  // 80 is U+1F600: less 0x10000 that leaves 0xF600, whose upper ten bits give D83D and lower ten
  // DE00.
  const std::vector<DecodeCase> cases = {
      {"ascii", "abc", L"abc", true},
      {"two bytes", "\xC3\xA9", L"\u00E9", true},
      {"three bytes", "\xE2\x82\xAC", L"\u20AC", true},
      {"four bytes give a surrogate pair", "\xF0\x9F\x98\x80", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, true},
      {"highest code point", "\xF4\x8F\xBF\xBF", std::wstring{wchar_t(0xDBFF), wchar_t(0xDFFF)}, true},
      {"over-long pair keeps its value", "\xC0\xAF", L"/", false},
      {"over-long triple", "\xE0\x80\xAF", L"/", false},
      {"over-long quad stored as one unit", "\xF0\x82\x82\xAC", L"\u20AC", false},
      {"encoded surrogate is stored and valid", "\xED\xA0\x80", std::wstring{wchar_t(0xD800)}, true},
      {"lone continuation byte", "\x80", L"\uFFFD", false},
      {"beyond Unicode: one replacement for four bytes", "\xF4\x90\x80\x80x", L"\uFFFDx", false},
      {"F8 lead", "\xF8" "a", L"\uFFFDa", false},
      {"truncated triple resynchronises", "\xE2\x82" "A", L"\uFFFD\uFFFDA", false},
      {"truncated at the end", "a\xE2\x82", L"a\uFFFD\uFFFD", false},
      {"empty", "", L"", true},
  };
  for (const auto& c : cases) {
    // The old contents must vanish, as the conversion replaces the output and does not append.
    std::wstring out = L"old contents";
    EXPECT_EQ(Common::Utf8ToWide(out, c.bytes.data(), static_cast<std::ptrdiff_t>(c.bytes.size())), c.valid)
        << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(Utf8ToWide, InputEndsAtCountOrZeroByte) {
  const char text[] = "ab\0cd";
  std::wstring out;
  // The count of 5 spans the embedded zero, which still ends the input. A count of -1 leaves the
  // zero byte as the only end.
  EXPECT_TRUE(Common::Utf8ToWide(out, text, 5));
  EXPECT_EQ(out, L"ab");
  EXPECT_TRUE(Common::Utf8ToWide(out, text, 1));
  EXPECT_EQ(out, L"a");
  EXPECT_TRUE(Common::Utf8ToWide(out, text, -1));
  EXPECT_EQ(out, L"ab");
  // A sequence cut by the count is incomplete inside the input.
  EXPECT_FALSE(Common::Utf8ToWide(out, "\xC3\xA9", 1));
  EXPECT_EQ(out, L"\uFFFD");
}

struct EncodeCase {
  const char* name;
  std::wstring units;
  std::string expected;
};

TEST(WideToUtf8, EncodesEveryUnitIncludingLoneSurrogates) {
  // An unpaired surrogate is encoded like any other three-byte value: D83D becomes ED A0 BD. The
  // two single values above FFFF need a wchar_t wider than 16 bits to hold them.
  const std::vector<EncodeCase> cases = {
      {"ascii", L"abc", "abc"},
      {"two bytes", L"\u00E9", "\xC3\xA9"},
      {"three bytes", L"\u20AC", "\xE2\x82\xAC"},
      {"pair", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}, "\xF0\x9F\x98\x80"},
      {"lone high surrogate", std::wstring{wchar_t(0xD800)}, "\xED\xA0\x80"},
      {"lone low surrogate", std::wstring{wchar_t(0xDC00), L'a'}, "\xED\xB0\x80" "a"},
      {"high surrogate before a non-surrogate", std::wstring{wchar_t(0xD83D), L'x'}, "\xED\xA0\xBDx"},
      {"reversed pair", std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)}, "\xED\xB8\x80\xED\xA0\xBD"},
      {"one wide value beyond the BMP", std::wstring(1, wchar_t(0x1F600)), "\xF0\x9F\x98\x80"},
      {"wide value beyond Unicode", std::wstring(1, wchar_t(0x110000)), "\xEF\xBF\xBD"},
      {"empty", L"", ""},
  };
  for (const auto& c : cases) {
    std::string out = "old";
    EXPECT_TRUE(Common::WideToUtf8(out, c.units.data(), static_cast<std::ptrdiff_t>(c.units.size()))) << c.name;
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(WideToUtf8, PairSplitByTheCountIsTwoLoneSurrogates) {
  const std::wstring pair{wchar_t(0xD83D), wchar_t(0xDE00)};
  std::string out;
  // The count hides the low half, so the high half must be encoded alone without looking past the
  // end.
  EXPECT_TRUE(Common::WideToUtf8(out, pair.data(), 1));
  EXPECT_EQ(out, "\xED\xA0\xBD");
  EXPECT_TRUE(Common::WideToUtf8(out, pair.data(), 0));
  EXPECT_EQ(out, "");
}

TEST(TextConversion, RoundTripOfValidText) {
  const std::string text = "plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 end";
  // The text has sequences of one to four bytes, so each encoded length goes through both the
  // throwing and the lenient route.
  EXPECT_EQ(Core::ConvertToUtf8(Core::ConvertFromUtf8(text)), text);
  EXPECT_EQ(Common::WideToNarrow(Common::Utf8ToWString(text)), text);
}

TEST(TextConversion, NullAndLenientForms) {
  EXPECT_EQ(Common::Utf8ToWString(static_cast<const char*>(nullptr)), L"");
  EXPECT_EQ(Common::WideToUtf8String(static_cast<const wchar_t*>(nullptr)), "");
  EXPECT_EQ(Common::Utf8ToWString("a\x80"), L"a\uFFFD");
  EXPECT_EQ(Common::Utf8ToWString(std::string("a\xC3\xA9")), L"a\u00E9");
  EXPECT_EQ(Common::WideToUtf8String(std::wstring(L"\u00E9")), "\xC3\xA9");
  // The length 5 keeps the zero inside the wide string, so it is the converter that stops there.
  EXPECT_EQ(Core::ConvertToUtf8(std::wstring(L"ab\0cd", 5)), "ab");
}

TEST(ConvertFromUtf8, ThrowsOnInvalidInput) {
  try {
    // The lenient decoder would turn C0 AF into "/", but here the invalid flag becomes an error.
    Core::ConvertFromUtf8("ok\xC0\xAF");
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x00E60004u);
    EXPECT_EQ(error.GetText(), L"Failed to convert text from UTF-8 to UTF-16.");
    EXPECT_STREQ(error.GetLocation().function, "Core::ConvertFromUtf8");
  }
}

TEST(AsciiArrays, CopyUnitsByteForByte) {
  // The caller owns the returned array and must release it with delete[], which the array form of
  // unique_ptr does.
  std::unique_ptr<wchar_t[]> wide(Common::AsciiToWideArray("a\xE9z", 3));
  EXPECT_EQ(std::wstring(wide.get()), std::wstring(L"a\u00E9z"));
  // Narrowing keeps the low byte only: U+0141 becomes 0x41, the letter A.
  std::unique_ptr<char[]> narrow(Common::WideToAsciiArray(L"a\u0141z", 3));
  EXPECT_EQ(std::string(narrow.get()), "a\x41z");
  EXPECT_EQ(Common::AsciiToWideArray(nullptr, 3), nullptr);
  EXPECT_EQ(Common::WideToAsciiArray(nullptr, 3), nullptr);
  // A count of 0 gives an array with just the terminator, whereas a null input gives null.
  std::unique_ptr<char[]> empty(Common::WideToAsciiArray(L"abc", 0));
  EXPECT_EQ(empty[0], '\0');
}

}  // namespace
