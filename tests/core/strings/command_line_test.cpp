/*
 * Checks splitting a command line into arguments and quoting arguments so that splitting returns
 * them unchanged. TokenizeCommandLine yields an enumerator for either Windows or shell-like rules,
 * and SplitCommandLine must match its Windows mode. Syntax errors surface as exceptions when
 * tokenizing starts, and misuse of the enumerator as a different code later. The join tests depend
 * on the splitter, since they compare its output with the original arguments.
 */
#include <gtest/gtest.h>

#include "core/strings/command_line_quoting.h"
#include "core/strings/command_line_tokenizer.h"
#include "core/error/error.h"
#include "core/strings/text_conversion.h"

namespace {

using Args = std::vector<std::wstring>;

Args Collect(const wchar_t* text, int mode) {
  Args args;
  // The enumerator starts on the first token, so the token is read before Next(); blank text has
  // no token at all.
  for (auto tokens = Common::TokenizeCommandLine(text, mode); tokens->HasToken(); tokens->Next()) {
    args.push_back(tokens->GetToken());
  }
  return args;
}

struct SplitCase {
  const wchar_t* text;
  Args args;
};

TEST(TokenizeCommandLine, WindowsRules) {
  const std::vector<SplitCase> cases = {
      {L"", {}},
      {L"  \t ", {}},
      {L"a \"b c\" d", {L"a", L"b c", L"d"}},
      {L"pq\"r s\"t", {L"pqr st"}},
      {L"\"\"", {L""}},
      {L"a \"\" b", {L"a", L"", L"b"}},
      {L"a\\\\\"b c\"", {L"a\\b c"}},
      {L"a\\\"b", {L"a\"b"}},
      {L"a\\\\\\\"b", {L"a\\\"b"}},
      {L"c:\\dir\\", {L"c:\\dir\\"}},
      {L"\"x\"\"y\"", {L"x\"y"}},
      {L"\"c:\\dir\\\\\" next", {L"c:\\dir\\", L"next"}},
      {L"'a b'", {L"'a", L"b'"}},
      {L"  lead\ttab  ", {L"lead", L"tab"}},
      {L"-x --long=\"v w\"", {L"-x", L"--long=v w"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Collect(c.text, Common::kCommandLineWindowsMode), c.args) << Common::WideToUtf8String(c.text);
    EXPECT_EQ(Common::SplitCommandLine(c.text), c.args) << Common::WideToUtf8String(c.text);
  }
}

TEST(TokenizeCommandLine, ShellLikeRules) {
  // Single quotes keep backslashes as they are, and a doubled single quote inside them gives one.
  // In double quotes a backslash escapes a quote or another backslash, but \d keeps both
  // characters.
  const std::vector<SplitCase> cases = {
      {L"'a b'", {L"a b"}},
      {L"a\\ b", {L"a b"}},
      {L"'a\\q'", {L"a\\q"}},
      {L"\"a\\\"b\\\\c\\d\"", {L"a\"b\\c\\d"}},
      {L"x\\'y", {L"x'y"}},
      {L"'it''s'", {L"it's"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Collect(c.text, Common::kCommandLineShellMode), c.args) << Common::WideToUtf8String(c.text);
  }
}

TEST(TokenizeCommandLine, SyntaxErrorsFailWithCode10) {
  // In the second case the doubled quote after b is read as a literal one, so the quoted part
  // never closes. In shell mode a final backslash has nothing to escape.
  const std::vector<std::pair<const wchar_t*, int>> cases = {
      {L"\"abc", Common::kCommandLineWindowsMode},
      {L"a \"b\"\"", Common::kCommandLineWindowsMode},
      {L"'abc", Common::kCommandLineShellMode},
      {L"abc\\", Common::kCommandLineShellMode},
  };
  for (const auto& [text, mode] : cases) {
    try {
      // The result is dropped because the error must come from this call, before any token is
      // asked for.
      Common::TokenizeCommandLine(text, mode);
      ADD_FAILURE() << "no error for " << Common::WideToUtf8String(text);
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), 10u);
      EXPECT_EQ(error.GetText(), L"Failed to parse command line.");
    }
  }
}

TEST(TokenEnumerator, FailsWithoutCurrentToken) {
  auto tokens = Common::TokenizeCommandLine(L"one", Common::kCommandLineWindowsMode);
  ASSERT_TRUE(tokens->HasToken());
  EXPECT_EQ(tokens->GetToken(), L"one");
  // Stepping past the last token is allowed once; from then on both GetToken() and Next() throw.
  tokens->Next();
  EXPECT_FALSE(tokens->HasToken());
  for (int step = 0; step < 2; ++step) {
    try {
      if (step == 0) {
        tokens->GetToken();
      } else {
        tokens->Next();
      }
      ADD_FAILURE() << "no error at step " << step;
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), 11u);
      EXPECT_EQ(error.GetText(), L"Failed to get data. No data is available.");
    }
  }
}

TEST(JoinCommandLine, SplittingGivesTheArgumentsBack) {
  const std::vector<Args> vectors = {
      {L"program.exe", L"plain", L"-x", L"--flag=value", L"/q"},
      {L"with space", L"tab\there", L""},
      {L"quote\"inside", L"\"", L"\"\"", L"\"leading", L"trailing\""},
      {L"back\\slash", L"trailing\\", L"two\\\\", L"\\", L"\\\\"},
      {L"dir with space\\", L"a\\\"b", L"a\\\\\"b", L"\\\"", L"-\"--\\"},
      {L"unicode \u00E9\u20AC", L"'single'", L"semi;colon", L"new\nline"},
      {},
  };
  for (const auto& args : vectors) {
    const std::wstring line = Common::JoinCommandLine(args);
    EXPECT_EQ(Common::SplitCommandLine(line), args) << Common::WideToUtf8String(line);
  }
  EXPECT_EQ(Common::JoinCommandLine({L"a", L"b c", L"d\\"}), L"a \"b c\" d\\");
  // The first backslash precedes a space and stays single. The last one is doubled because the
  // closing quote follows it and would otherwise be escaped.
  EXPECT_EQ(Common::QuoteCommandLineArgument(L"x\\ y\\"), L"\"x\\ y\\\\\"");
}

// A value glued to "--name=" keeps its quotes, whether it needs them or not.
TEST(EncloseCommandLineArgument, QuotesEveryValueAndSplitsBack) {
  EXPECT_EQ(Common::EncloseCommandLineArgument(L"C:\\logs\\config.xml"), L"\"C:\\logs\\config.xml\"");
  for (const std::wstring value : {L"C:\\My Logs\\r.txt", L"dir\\", L"a\"b", L""}) {
    const std::wstring line = L"--report-file=" + Common::EncloseCommandLineArgument(value);
    // Even the empty value must come back as one argument, --report-file= with nothing after it.
    EXPECT_EQ(Common::SplitCommandLine(line), Args{L"--report-file=" + value}) << Common::WideToUtf8String(line);
  }
}

}  // namespace
