/*
 * Fixes the exact text an error chain is shown as, in two forms. The full text lists each node
 * with its location and parameters, and is compared whole, down to the line breaks; the display
 * text is a short one made from the first and the deepest message. Expected strings take the
 * module name from the running program through Module().
 */
#include "core/error/error.h"
#include "core/error/error_display_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Common::Error;

// 298 is 0x12a, so the id prints as 0x7d2e10012a in the "line" row, while the plain line number
// follows the file name.
constexpr Common::ErrorLocation kOpen{0x7d2e100000 + 298, "src/core/registry_key.cpp", "Common::WinRegKey::Open",
                                      298};
// With no file and no function, those two rows are left out and the id row remains.
constexpr Common::ErrorLocation kNoFile{0x44, nullptr, nullptr, 0};

// Widens character by character, which matches the UTF-8 decoding in the full text as long as the
// module name is ASCII.
std::wstring Module() {
  std::wstring wide;
  for (const char* p = Common::ErrorType::GetModuleParam(nullptr, "$module"); *p != 0; ++p) wide += *p;
  return wide;
}

TEST(ErrorFullText, EmptyErrorIsSuccess) {
  EXPECT_EQ(Error::GetFullText(Error()), L"Success");
  EXPECT_EQ(Common::ToFullText(Error()), L"Success");
  EXPECT_EQ(Error::GetFullTextUtf8(Error()), "Success");
}

TEST(ErrorFullText, TwoNodeChainLayout) {
  Error error(kOpen, 0x00BE0081, L"The registry key is missing.");
  error.AddWindowsErrorAt(kOpen, 5);
  // The head starts with "Error" and a cause with "| error", with a bare bar between nodes and no
  // line feed at the end. Numbers are hex without leading zeros, and Windows error 5 appears as
  // 0x80070005.
  const std::wstring expected =
      L"Error 0xbe0081: The registry key is missing.\n"
      L"| line: 0x7d2e10012a\n"
      L"| file: src/core/registry_key.cpp:298\n"
      L"| function: Common::WinRegKey::Open\n"
      L"| $module: " + Module() + L"\n"
      L"|\n"
      L"| error 0xfff0: Access is denied\n"
      L"| line: 0x7d2e10012a\n"
      L"| file: src/core/registry_key.cpp:298\n"
      L"| function: Common::WinRegKey::Open\n"
      L"| code: 0x80070005\n"
      L"| $module: " + Module();
  EXPECT_EQ(error.GetFullText(), expected);
}

TEST(ErrorFullText, LineFeedsInTextsAndValuesAreIndented) {
  struct Case {
    Error error;
    std::wstring expected;
  };
  // Each line feed inside a text or value is followed by "| ", so continuation lines stay behind
  // the bar. An empty or null text also drops the ": " after the code.
  const std::vector<Case> cases = {
      {Error(kNoFile, 0x11, L"first\nsecond"),
       L"Error 0x11: first\n| second\n| line: 0x44\n| $module: " + Module()},
      {Common::MakeErrorWithSymbol(kNoFile, 0x12, L"", L"a\nb"),
       L"Error 0x12\n| line: 0x44\n| symbol: a\n| b\n| $module: " + Module()},
      {Common::MakeReturnCodeError(kNoFile, 0x13, L"Exit."),
       L"Error 0x13: Exit.\n| line: 0x44\n| IsReturnCode: 0x1\n| $module: " + Module()},
      // Narrow parameters are decoded as UTF-8.
      {Common::MakeErrorWithToken(kNoFile, 0x14, nullptr, "caf\xC3\xA9"),
       L"Error 0x14\n| line: 0x44\n| token: caf\u00e9\n| $module: " + Module()},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.GetFullText(), c.expected);
}

TEST(ErrorFullText, Utf8FormEncodesTheWideText) {
  Error error(kNoFile, 0x11, L"\u00e9\xD83D\xDE00");
  std::string text = error.GetFullTextUtf8();
  // rfind with position 0 can match at the start alone, so this is a prefix test. The surrogate
  // pair becomes the four bytes F0 9F 98 80.
  EXPECT_EQ(text.rfind("Error 0x11: \xC3\xA9\xF0\x9F\x98\x80\n| line: 0x44", 0), 0u);
}

TEST(ErrorDisplayText, FirstAndDeepestTexts) {
  auto chain = [](std::vector<const wchar_t*> texts) {
    Error error;
    // Runs from the last text to the first, because each new head takes the chain built so far as
    // its cause.
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
      Error head(kNoFile, 0x21, *it);
      head.SetCause(error);
      error = head;
    }
    return error;
  };
  struct Case {
    Error error;
    std::wstring expected;
  };
  // Middle texts are skipped, even when the deepest one is empty. A deepest text equal to the
  // first is shown once, and an empty first text still leaves its line feed.
  const std::vector<Case> cases = {
      {Error(), L""},
      {chain({L"only"}), L"only"},
      {chain({L"same", L"same"}), L"same"},
      {chain({L"top", L"bottom"}), L"top\nbottom"},
      {chain({L"top", L"middle", L"bottom"}), L"top\nbottom"},
      {chain({L"top", L"middle", L""}), L"top"},
      {chain({L"", L"bottom"}), L"\nbottom"},
      {Error(kNoFile, 0x22, L"Cannot open.").AddWindowsError(5), L"Cannot open.\nAccess is denied"},
  };
  for (const auto& c : cases) EXPECT_EQ(OrvaInstaller::GetErrorDisplayText(c.error), c.expected);
}

}  // namespace
