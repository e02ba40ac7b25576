/*
 * Checks that ShellExecuteW passes its arguments unchanged to the installed opener and turns the
 * opener's answer into a result code: above 32 for success, SE_ERR_NOASSOC when the opener
 * declines or none is installed. The opener is process-wide, so each test keeps the previous one
 * and puts it back.
 */
#include "platform/window/shell_open.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using namespace Platform;

class RecordingOpener : public ShellOpener {
 public:
  bool Open(const ShellOpenRequest& request) override {
    requests.push_back(request);
    return accept;
  }
  std::vector<ShellOpenRequest> requests;
  bool accept = true;
};

TEST(ShellOpenTest, RequestsReachTheInstalledOpenerWhole) {
  RecordingOpener opener;
  ShellOpener* previous = SetShellOpener(&opener);
  HWND owner = reinterpret_cast<HWND>(0x1234);
  EXPECT_GT(ShellExecuteW(owner, L"open", L"C:\\logs", L"-x", L"C:\\", Win32::SW_SHOWNORMAL), 32);
  ASSERT_EQ(opener.requests.size(), 1u);
  EXPECT_EQ(opener.requests[0].owner, owner);
  EXPECT_EQ(opener.requests[0].verb, L"open");
  EXPECT_EQ(opener.requests[0].file, L"C:\\logs");
  EXPECT_EQ(opener.requests[0].parameters, L"-x");
  EXPECT_EQ(opener.requests[0].directory, L"C:\\");
  EXPECT_EQ(opener.requests[0].show, Win32::SW_SHOWNORMAL);

  opener.accept = false;
  EXPECT_EQ(ShellExecuteW(nullptr, L"open", L"https://example.test", L"", L"", 5), Win32::SE_ERR_NOASSOC);
  // SetShellOpener returns the opener it replaces, which also proves the local one was still
  // installed; it must go before it leaves scope.
  EXPECT_EQ(SetShellOpener(previous), &opener);
}

TEST(ShellOpenTest, WithoutAnOpenerNothingOpens) {
  ShellOpener* previous = SetShellOpener(nullptr);
  EXPECT_EQ(ShellExecuteW(nullptr, L"open", L"https://example.test", L"", L"", 5), Win32::SE_ERR_NOASSOC);
  SetShellOpener(previous);
}

}  // namespace
