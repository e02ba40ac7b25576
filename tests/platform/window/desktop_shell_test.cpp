// The desktop shell's automation hands its requests to the desktop's opener
// as the desktop user's; without a shell there is nothing to call.

#include "platform/window/desktop_shell.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/window/shell_open.h"

namespace {
using namespace Platform;

// Records requests and answers them with a fixed result. It installs itself on construction and
// puts the previous opener back on destruction, so nested ones must end in reverse order.
class DesktopRecordingOpener : public ShellOpener {
 public:
  explicit DesktopRecordingOpener(bool accept) : accept_(accept) { previous_ = SetShellOpener(this); }
  ~DesktopRecordingOpener() override { SetShellOpener(previous_); }
  bool Open(const ShellOpenRequest& request) override {
    requests.push_back(request);
    return accept_;
  }
  std::vector<ShellOpenRequest> requests;

 private:
  bool accept_;
  ShellOpener* previous_;
};

TEST(DesktopShellTest, ShellExecuteStartsAsTheDesktopUserWhatTheCallerStartsAsItself) {
  // Must exist before the lookup, which finds a shell only while an opener is installed.
  DesktopRecordingOpener opener(true);
  std::shared_ptr<ShellDispatch> shell;
  ASSERT_EQ(FindDesktopShellDispatch(shell), Hr::S_OK);
  ASSERT_NE(shell, nullptr);
  EXPECT_EQ(shell->ShellExecute(L"https://docs.test/help", L"-x", L"C:\\", L"", Win32::SW_SHOWNORMAL), Hr::S_OK);
  // ShellExecuteW reports success as a value above 32.
  EXPECT_GT(ShellExecuteW(nullptr, L"open", L"https://docs.test/help", L"", L"", Win32::SW_SHOWNORMAL), 32);

  // Both calls land in the same opener, in call order; the size is asserted before indexing.
  ASSERT_EQ(opener.requests.size(), 2u);
  const ShellOpenRequest& fromShell = opener.requests[0];
  EXPECT_TRUE(fromShell.asDesktopUser);
  EXPECT_EQ(fromShell.file, L"https://docs.test/help");
  EXPECT_EQ(fromShell.parameters, L"-x");
  EXPECT_EQ(fromShell.directory, L"C:\\");
  EXPECT_EQ(fromShell.verb, L"");
  EXPECT_EQ(fromShell.show, Win32::SW_SHOWNORMAL);
  EXPECT_FALSE(opener.requests[1].asDesktopUser) << "the caller's own request runs as the caller";
}

TEST(DesktopShellTest, ARefusedRequestAndAMissingShellAreFailures) {
  {
    DesktopRecordingOpener opener(false);
    std::shared_ptr<ShellDispatch> shell;
    ASSERT_EQ(FindDesktopShellDispatch(shell), Hr::S_OK);
    // The opener's plain false reaches the caller as this error code.
    EXPECT_EQ(shell->ShellExecute(L"https://docs.test", L"", L"", L"", Win32::SW_SHOWNORMAL), Hr::E_NO_ASSOCIATION);
  }
  ShellOpener* previous = SetShellOpener(nullptr);
  // A shell found before is not kept.
  std::shared_ptr<ShellDispatch> shell;
  {
    // Replaces the null opener for this scope only; its destructor puts null back. That leaves
    // shell holding an interface, so the lookup after it has something to clear.
    DesktopRecordingOpener opener(true);
    ASSERT_EQ(FindDesktopShellDispatch(shell), Hr::S_OK);
  }
  EXPECT_EQ(FindDesktopShellDispatch(shell), Hr::S_FALSE);
  EXPECT_EQ(shell, nullptr) << "no shell, no interface";
  // Ends the state without an opener, so later tests find what was there before.
  SetShellOpener(previous);
}

}  // namespace
