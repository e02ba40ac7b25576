/*
 * Checks JoinQuoted against a table of element lists, separators, quotes and expected wide
 * strings.
 */
#include "app/option_checks/join_quoted.h"

#include <gtest/gtest.h>

namespace OrvaInstaller {
namespace {

TEST(JoinQuotedTest, QuotesEachElementAndSeparatesThem) {
  // An empty list gives empty text, while an empty element still gets its two quotes; UTF-8
  // elements come out as wide characters.
  const struct {
    std::vector<std::string> elements;
    const wchar_t* separator;
    const wchar_t* quote;
    const wchar_t* expected;
  } kCases[] = {
      {{}, L", ", L"'", L""},
      {{"en"}, L", ", L"'", L"'en'"},
      {{"en", "ru", ""}, L", ", L"\"", L"\"en\", \"ru\", \"\""},
      {{"en", "ru"}, L"', '", L"", L"en', 'ru"},
      {{"\xD1\x80\xD1\x83"}, L";", L"<", L"<\u0440\u0443<"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(JoinQuoted(c.elements, c.separator, c.quote), c.expected) << c.elements.size();
  }
}

}  // namespace
}  // namespace OrvaInstaller
