// The help page's text: the command line's issues first, then the options
// that are not hidden, under a heading whenever the group changes.

#include "ui/wizard/pages/help_page.h"

#include <gtest/gtest.h>

#include <string>

namespace OrvaInstaller {
namespace {

// Moves on by one character after each match, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t HelpCount(const std::wstring& text, const std::wstring& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The heading comes from the group's first letter: 'a' gives "Group A", anything else "Group B".
HelpOption HelpOptionOf(const char* name, const wchar_t* valueName, const char* group, bool hidden = false) {
  return {name, L"Does something.", valueName, group, std::wstring(L"Group ") + (group[0] == 'a' ? L"A" : L"B"),
          hidden};
}

TEST(HelpPageTest, OptionsAreWrittenWithTheirValueNamesUnderOneHeadingPerRunOfAGroup) {
  HelpContent content;
  // The order matters: group a returns after b to force a second heading, and the hidden option
  // stands first in b, where it could wrongly open one.
  content.options = {HelpOptionOf("quiet", L"", "a"), HelpOptionOf("log-dir", L"<path>", "a"),
                     HelpOptionOf("secret", L"", "b", true), HelpOptionOf("reg-token", L"<token>", "b"),
                     HelpOptionOf("port", L"<number>", "a")};
  const std::wstring text = MakeHelpRtf(content);
  EXPECT_NE(text.find(L"--quiet"), std::wstring::npos);
  // An empty value name means a plain switch, so no equals sign may follow it.
  EXPECT_EQ(text.find(L"--quiet="), std::wstring::npos);
  EXPECT_NE(text.find(L"--log-dir=<path>"), std::wstring::npos);
  EXPECT_NE(text.find(L"--reg-token=<token>"), std::wstring::npos);
  EXPECT_EQ(text.find(L"--secret"), std::wstring::npos);
  // a, b, then a again: three headings; the hidden option opens none.
  EXPECT_EQ(HelpCount(text, L"Group A"), 2u);
  EXPECT_EQ(HelpCount(text, L"Group B"), 1u);
  // A heading has to stand before the options it covers.
  EXPECT_LT(text.find(L"Group B"), text.find(L"--reg-token"));
  // Without issues their heading is left out altogether.
  EXPECT_EQ(text.find(L"Issues with command-line parameters"), std::wstring::npos);
}

TEST(HelpPageTest, IssuesComeFirstInRed) {
  HelpContent content;
  content.options = {HelpOptionOf("quiet", L"", "a")};
  content.issues = {L"The option --port needs a number."};
  const std::wstring text = MakeHelpRtf(content);
  const std::size_t heading = text.find(L"Issues with command-line parameters");
  ASSERT_NE(heading, std::wstring::npos);
  const std::size_t issue = text.find(L"- The option --port needs a number.");
  ASSERT_NE(issue, std::wstring::npos);
  EXPECT_LT(heading, issue);
  EXPECT_LT(issue, text.find(L"--quiet"));
  // In RTF \cf selects a text colour, so it has to appear after the heading and before the issue
  // for the issue to be coloured. Which colour it picks is not checked here.
  EXPECT_NE(text.substr(heading, issue - heading).find(L"\\cf"), std::wstring::npos) << "a colour for the issue";
}

}  // namespace
}  // namespace OrvaInstaller
