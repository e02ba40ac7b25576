// Starting something for the desktop user goes through the desktop shell,
// and every way it can fail is 0x627579 with the failing HRESULT as cause.

#include "app/unelevated/execute_unelevated.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/error/error.h"
#include "files/zip/module_zip.h"
#include "platform/window/desktop_shell.h"
#include "platform/window/shell_open.h"
#include "support/recording_opener.h"

namespace OrvaInstaller {
namespace {

class ExecuteUnelevatedTest : public ::testing::Test {
 protected:
  // The message text compared below comes from the build's string catalog, so the module's
  // resources must be in place before the first test runs.
  static void SetUpTestSuite() { Files::InstallModuleZip(); }
};

TEST_F(ExecuteUnelevatedTest, TheDesktopUserOpensTheFileWithTheDefaultVerb) {
  TestSupport::RecordingOpener opener(true);
  ExecuteUnelevated(L"https://docs.test/agent", L"", L"");
  // Asserted, not expected, because the lines below index the first request.
  ASSERT_EQ(opener.requests.size(), 1u);
  EXPECT_TRUE(opener.requests[0].asDesktopUser);
  EXPECT_EQ(opener.requests[0].file, L"https://docs.test/agent");
  EXPECT_EQ(opener.requests[0].verb, L"");
  EXPECT_EQ(opener.requests[0].show, Platform::Win32::SW_SHOWNORMAL);
}

TEST_F(ExecuteUnelevatedTest, FailuresRaiseTheOpenErrorWithTheirHResult) {
  struct Case {
    const char* name;
    bool shellRuns;
    // The HRESULT expected in the cause's "code" parameter, not the code of the error that is
    // thrown.
    std::uint32_t cause;
  };
  const Case cases[] = {
      {"the shell refuses", true, Platform::Hr::E_NO_ASSOCIATION},
      {"no desktop shell runs", false, Platform::Hr::E_NOINTERFACE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::RecordingOpener refusing(false);
    // With shellRuns false the opener just made is taken out, leaving none, and kept in hidden;
    // otherwise hidden stays null.
    Platform::ShellOpener* hidden = c.shellRuns ? nullptr : Platform::SetShellOpener(nullptr);
    try {
      ExecuteUnelevated(L"https://docs.test/agent", L"", L"");
      // Non-fatal, so the opener is still put back and the next case runs.
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), kOpenApplicationFailedCode);
      EXPECT_EQ(error.GetText(), L"Failed to open the application.");
      const Common::Error cause = error.GetCause();
      // Confirms the cause is a system error before its "code" parameter is read.
      ASSERT_EQ(cause.GetCode(), Common::kSystemErrorCode);
      EXPECT_EQ(cause.GetNode()->type->GetNumberParam(cause.GetNode(), "code"), c.cause);
    }
    // Guarded because in the first case hidden is null, and setting it would remove the installed
    // opener.
    if (!c.shellRuns) Platform::SetShellOpener(hidden);
  }
}

}  // namespace
}  // namespace OrvaInstaller
