/*
 * Checks which links may be opened: http and https addresses, and a file link only when it names
 * the given log folder.
 */
#include "ui/widgets/text/link_open_policy.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkOpenPolicyTest, OnlyWebPagesAndTheLogFolderOpen) {
  const std::wstring logs = L"C:\\ProgramData\\Quorbel\\InstallationLogs\\run1";
  struct Case {
    const wchar_t* link;
    bool allowed;
  };
  // Scheme and folder match in either case, and a trailing backslash is allowed. "run12" begins
  // with "run1", so a bare prefix comparison would wrongly accept it.
  const Case cases[] = {
      {L"https://example.com/help", true},
      {L"HTTP://example.com", true},
      {L"http://exa mple.com", false},
      {L"https://example.com/\n", false},
      {L"www.example.com", false},
      {L"javascript:alert(1)", false},
      {L"ftp://example.com", false},
      {L"file://C:\\ProgramData\\Quorbel\\InstallationLogs\\run1", true},
      {L"file://c:\\programdata\\quorbel\\installationlogs\\run1\\", true},
      {L"file://C:\\ProgramData\\Quorbel\\InstallationLogs\\run1\\..\\..", false},
      {L"file://C:\\Windows\\System32\\cmd.exe", false},
      {L"file://C:\\ProgramData\\Quorbel\\InstallationLogs\\run12", false},
      {L"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(WTLWidgets::IsLinkAllowedToOpen(c.link, logs), c.allowed) << c.link;
  EXPECT_FALSE(WTLWidgets::IsLinkAllowedToOpen(L"file://", L""));
}

}  // namespace
