/*
 * Exercises an escaper that protects a separator with an escape symbol, and one made without
 * either, which leaves text as it is. SplitAll walks the enumerator that Split returns and
 * collects the unescaped parts, and UnescapeError turns a failed Unescape into its code. In the
 * searches, positions count in the escaped text while the returned parts are unescaped.
 */
#include "discovery/common/escaper.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace DedIzeriz;
using Parts = std::vector<std::wstring>;
constexpr std::size_t kNone = std::wstring::npos;

Parts SplitAll(const Escaper& escaper, const std::wstring& text, wchar_t separator) {
  Parts parts;
  for (auto e = escaper.Split(text, separator); e->IsValid(); e->MoveNext()) parts.push_back(e->GetValue());
  return parts;
}

std::uint32_t UnescapeError(const Escaper& escaper, const std::wstring& text) {
  try {
    escaper.Unescape(text);
  } catch (const Common::Error& e) {
    return e.GetCode();
  }
  return 0;
}

TEST(Escaper, EscapeAndUnescapeRoundTrip) {
  const auto slash = CreateStandardEscaper(L'/', L'\\');
  EXPECT_EQ(L"x\\/y\\\\z", slash->Escape(L"x/y\\z"));
  EXPECT_EQ(L"x/y\\z", slash->Unescape(L"x\\/y\\\\z"));
  // The numbers are start and length: two characters from 1 in x/y\z are /y, and only these are
  // escaped and returned.
  EXPECT_EQ(L"\\/y", slash->Escape(L"x/y\\z", 1, 2));
  // A start beyond the end gives an empty string and no error.
  EXPECT_EQ(L"", slash->Escape(L"x/y", 9, 2));
  EXPECT_EQ(L"/", slash->Unescape(L"x\\/y", 1, 2));
  EXPECT_EQ(kUnexpectedEndOfEscapedString, UnescapeError(*slash, L"xy\\"));
  // y needs no escaping, so an escape symbol before it is refused.
  EXPECT_EQ(kUnbalancedEscapeSymbol, UnescapeError(*slash, L"x\\y"));
  EXPECT_EQ(kUnexpectedEndOfEscapedString, [&] {
    try {
      slash->Unescape(L"x\\/y", 0, 2);  // the pair is cut by the range
    } catch (const Common::Error& e) {
      return e.GetCode();
    }
    return 0u;
  }());

  const auto plain = CreateStandardEscaper();
  EXPECT_EQ(L"a\\b/c", plain->Escape(L"a\\b/c"));
  EXPECT_EQ(L"a\\b/c", plain->Unescape(L"a\\b/c"));
}

TEST(Escaper, SplitAtUnescapedSeparators) {
  const auto slash = CreateStandardEscaper(L'/', L'\\');
  const auto plain = CreateStandardEscaper();
  struct Case {
    const Escaper* escaper;
    std::wstring text;
    wchar_t separator;
    Parts parts;
  } cases[] = {
      {slash.get(), L"x\\/y/z", L'/', {L"x/y", L"z"}},
      {slash.get(), L"x/", L'/', {L"x", L""}},
      {slash.get(), L"", L'/', {}},
      {slash.get(), L"/", L'/', {L"", L""}},
      {slash.get(), L"x\\w\\\\y", L'\\', {L"x", L"w\\y"}},
      {slash.get(), L"a\\\\/b", L'/', {L"a\\", L"b"}},
      {slash.get(), L"a:b\\/c", L':', {L"a", L"b/c"}},
      {plain.get(), L"x/y/z", L'/', {L"x", L"y", L"z"}},
      {plain.get(), L"xyz", L'/', {L"xyz"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.parts, SplitAll(*c.escaper, c.text, c.separator)) << c.text.size();

  auto finished = slash->Split(L"x", L'/');
  // x is the only part, so one step puts the enumerator past the end, where reading and stepping
  // both raise.
  finished->MoveNext();
  EXPECT_THROW(finished->GetValue(), Common::Error);
  EXPECT_THROW(finished->MoveNext(), Common::Error);
}

TEST(Escaper, FindFirstAndLastUnescaped) {
  const auto slash = CreateStandardEscaper(L'/', L'\\');
  // When nothing is found, both head and tail receive the whole text unescaped. In a:b/c:d the
  // first colon is at 1 and the last at 5, so the head is a and the tail is d.
  struct Case {
    std::wstring text;
    wchar_t c;
    std::size_t first;
    std::wstring head;
    std::size_t last;
    std::wstring tail;
  } cases[] = {
      {L"x/y\\/z", L'/', 1, L"x", 1, L"y/z"},
      {L"x\\/y", L'/', kNone, L"x/y", kNone, L"x/y"},
      {L"ab\\/c", L'q', kNone, L"ab/c", kNone, L"ab/c"},
      {L"a:b/c:d", L':', 1, L"a", 5, L"d"},
      {L"x\\\\/y", L'/', 3, L"x\\", 3, L"y"},
      {L"x\\w\\\\", L'\\', 1, L"x", 1, L"w\\"},
  };
  for (const Case& c : cases) {
    std::wstring head = L"old";
    std::wstring tail = L"old";
    EXPECT_EQ(c.first, slash->FindUnescaped(c.text, c.c, &head)) << c.text.size();
    EXPECT_EQ(c.head, head);
    EXPECT_EQ(c.last, slash->FindLastUnescaped(c.text, c.c, &tail)) << c.text.size();
    EXPECT_EQ(c.tail, tail);
  }
}

}  // namespace
