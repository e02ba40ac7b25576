/*
 * Tests a tokenizer and the layers built on it. AnalyzeTokens cuts a text at its tokens and
 * reports pieces and tokens in order to an analyzer object between Begin and End. The split
 * functions, the writer and the replacer are checked by what they make of such a text. The escaped
 * list functions combine both directions: joining escapes the items, splitting cuts at unescaped
 * delimiters and then unescapes.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "core/error/error.h"
#include "core/strings/token_analyzer.h"
#include "core/strings/token_escaped_list.h"
#include "core/strings/token_replacer.h"
#include "core/strings/token_split.h"

namespace {

using Items = std::vector<std::wstring>;

// Records every call as text: "[" begin, "<t>" token, "'x'" piece, "]" end.
class Recorder : public Core::TokenAnalyzer {
 public:
  // Begin does not clear the log, so each case needs a recorder of its own.
  void Begin() override { log += L"["; }
  void OnToken(const std::wstring& token) override { log += L"<" + token + L">"; }
  void OnText(const std::wstring& text) override { log += L"'" + text + L"'"; }
  void End() override { log += L"]"; }
  std::wstring log;
};

TEST(AnalyzeTokens, DeliversPiecesAndTokens) {
  struct Case {
    std::wstring text;
    Core::TokenSyntax syntax;
    std::wstring log;
  };
  // Tokens are framed by pieces even when these are empty, so ";" gives two empty pieces. An empty
  // text gives no piece if there are tokens to look for, but one empty piece if there are none.
  const std::vector<Case> cases = {
      {L"", {{L";"}, L""}, L"[]"},
      {L";", {{L";"}, L""}, L"[''<;>'']"},
      {L"a;b", {{L";"}, L""}, L"['a'<;>'b']"},
      {L"ab", {{}, L""}, L"['ab']"},
      {L"", {{}, L""}, L"['']"},
      // The longest token wins.
      {L"x\\;y", {{L"\\", L"\\;"}, L""}, L"['x'<\\;>'y']"},
      {L"a==b=c", {{L"=", L"=="}, L""}, L"['a'<==>'b'<=>'c']"},
      // With an escape, escaped tokens and the escapes stay in the piece.
      {L"a\\;b;c", {{L";"}, L"\\"}, L"['a\\;b'<;>'c']"},
      {L"a\\\\;b", {{L";"}, L"\\"}, L"['a\\\\'<;>'b']"},
      {L"a\\", {{L";"}, L"\\"}, L"['a\\']"},
      {L";", {{L";"}, L"\\"}, L"[''<;>'']"},
      {L"", {{L";"}, L"\\"}, L"[]"},
  };
  for (const auto& c : cases) {
    Recorder recorder;
    Core::AnalyzeTokens(c.text, c.syntax, recorder);
    EXPECT_EQ(recorder.log, c.log) << "text '" << std::string(c.text.begin(), c.text.end()) << "'";
  }
}

TEST(AnalyzeTokens, EmptyTokenFailsBeforeAnyPiece) {
  Recorder recorder;
  try {
    Core::AnalyzeTokens(L"a;b", Core::TokenSyntax{{L";", L""}, L""}, recorder);
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0xE60001u);
    EXPECT_EQ(error.GetText(), L"Empty tokens are not allowed.");
  }
  // Begin has run before the error and End has not, so an analyzer cannot count on End for its
  // clean-up.
  EXPECT_EQ(recorder.log, L"[");
}

TEST(SplitByDelimiter, KeepsEmptyPiecesBetweenDelimiters) {
  struct Case {
    std::wstring text;
    Items items;
  };
  const std::vector<Case> cases = {
      {L"", {}},
      {L";", {L"", L""}},
      {L"a;", {L"a", L""}},
      {L"a;;b", {L"a", L"", L"b"}},
      {L"abc", {L"abc"}},
  };
  for (const auto& c : cases) {
    // The item already present must survive, since splitting appends to the container.
    Items items{L"kept"};
    Core::SplitByDelimiter(c.text, L";", items);
    Items expected{L"kept"};
    expected.insert(expected.end(), c.items.begin(), c.items.end());
    EXPECT_EQ(items, expected);
  }
  Items items;
  Core::SplitByDelimiters(L"a,b;c", {L",", L";"}, items);
  EXPECT_EQ(items, (Items{L"a", L"b", L"c"}));
}

TEST(ExpressionWriter, IntoASetSortsAndDropsDuplicates) {
  std::set<std::wstring> set;
  // The writer sends pieces to an output iterator, so the container behind it decides on order and
  // duplicates.
  Core::ExpressionWriter writer(std::inserter(set, set.end()));
  Core::AnalyzeTokens(L"b,a,b", Core::TokenSyntax{{L","}, L""}, writer);
  EXPECT_EQ(set, (std::set<std::wstring>{L"a", L"b"}));
}

TEST(TokenReplacer, EscapesAndUnescapes) {
  std::wstring output;
  Core::TokenReplacer escaper(L";", L"\\", output);
  EXPECT_EQ(escaper.Process(L"a;b\\c"), L"a\\;b\\\\c");

  Core::TokenReplacer unescaper(L";", L"\\");
  // The unescaper searches for the escaped pairs as whole tokens. Its syntax has no escape of its
  // own, as the analyzer would otherwise leave those pairs inside the pieces.
  EXPECT_EQ(unescaper.CopyTokens().Tokens, (std::set<std::wstring>{L"\\;", L"\\\\"}));
  EXPECT_TRUE(unescaper.CopyTokens().Escape.empty());
  // "\;" is one token, never "\" followed by ";".
  EXPECT_EQ(unescaper.Process(L"\\;"), L";");
  // "\c" is not one of the pairs, so its backslash stays.
  EXPECT_EQ(unescaper.Process(L"a\\\\b\\c"), L"a\\b\\c");
  EXPECT_EQ(unescaper.GetResult(), L"a\\b\\c");
  // Each analysis starts from an empty result.
  EXPECT_EQ(unescaper.Process(L""), L"");
}

TEST(TokenReplacer, ExtraReplacementsAndAppend) {
  std::wstring output = L"start";
  Core::TokenReplacer replacer(L",", L"!", output);
  replacer.SetReplacement(L"'", L"''");
  // Process returns its result and leaves the output string alone, which is why "start" is still
  // there at the end.
  EXPECT_EQ(replacer.Process(L"it's, 'q'!"), L"it''s!, ''q''!!");
  // A second replacement for the same token takes the place of the first.
  replacer.SetReplacement(L"'", L"`");
  // Append puts the delimiter after existing output and then adds the converted item: "start" +
  // "," + "a!,b`".
  replacer.Append(L"a,b'");
  EXPECT_EQ(output, L"start,a!,b`");
}

TEST(EscapedList, SplitsAndUnescapes) {
  struct Case {
    std::wstring text;
    Items items;
  };
  // In the second case the first backslash escapes the second, so the semicolon behind them is a
  // real delimiter. A backslash before any other character, or at the end, is kept.
  const std::vector<Case> cases = {
      {L"a\\;b;c", {L"a;b", L"c"}},
      {L"a\\\\;b", {L"a\\", L"b"}},
      {L"a\\", {L"a\\"}},
      {L"a\\x", {L"a\\x"}},
      {L"", {}},
      {L";", {L"", L""}},
      {L"a;", {L"a", L""}},
  };
  for (const auto& c : cases) EXPECT_EQ(Core::SplitEscapedList(c.text), c.items);
}

TEST(EscapedList, JoinsAndAppends) {
  EXPECT_EQ(Core::JoinEscapedList(Items{L"a;b", L"c\\"}), L"a\\;b;c\\\\");
  // The delimiter is written only once there is text before it, so a leading empty item leaves no
  // trace.
  EXPECT_EQ(Core::JoinEscapedList(Items{L"", L"b"}), L"b");
  EXPECT_EQ(Core::JoinEscapedList(Items{}), L"");
  EXPECT_EQ(Core::AppendToEscapedList(L"", L"x;y"), L"x\\;y");
  EXPECT_EQ(Core::AppendToEscapedList(L"a", L""), L"a;");
}

TEST(EscapedList, JoinThenSplitGivesTheItems) {
  // No list starts with an empty item, because joining would drop it. The escape characters at
  // item ends check that they do not swallow the delimiter that follows.
  const std::vector<Items> lists = {
      {L"a;b", L"c\\", L"\\;\\\\", L";", L"x"},
      {L"plain"},
      {L"a", L"", L"b", L""},
      {L"\\", L"\\"},
  };
  for (const auto& items : lists) EXPECT_EQ(Core::SplitEscapedList(Core::JoinEscapedList(items)), items);
}

}  // namespace
