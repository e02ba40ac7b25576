/*
 * Checks how MsiOperationWizardCallback turns the end of an installation into calls on the wizard.
 * Each outcome first clears the running flag and then shows one page; for an error, the code of
 * its first node chooses the page, and the whole error chain is logged. RecordingWizard writes the
 * calls into a list, so their order is checked too. InstallationCancelController is tested apart,
 * as it only passes the state of the cancel button on.
 */
#include "installer/framework/operations/msi_operation_wizard_callback.h"

#include <gtest/gtest.h>

#include "support/logging_test_support.h"

namespace {

using OrvaInstaller::InstallationCancelController;
using OrvaInstaller::MsiOperationWizardCallback;
using Strings = std::vector<std::string>;

class RecordingWizard : public OrvaInstaller::MsiOperationWizard {
 public:
  Strings calls;
  Common::Error shownError;

  void SetInstallationRunning(bool running) override { calls.push_back(running ? "Running" : "NotRunning"); }
  void ShowTrustVerificationFailed(const Common::Error& error) override {
    calls.push_back("TrustVerificationFailed");
    shownError = error;
  }
  // Each wide character is cut to one byte, which keeps the text intact only for plain ASCII such
  // as the texts used here.
  void ShowError(const std::wstring& text) override { calls.push_back("Error:" + std::string(text.begin(), text.end())); }
  void ShowCancelled() override { calls.push_back("Cancelled"); }
  void ShowCompletedWithErrors() override { calls.push_back("Completed"); }
  void ShowCompletedWithRestart() override { calls.push_back("CompletedWithRestart"); }
  // Differs from the "signer text" in the errors, so the list shows whether a page used the
  // wizard's general text or the error's own.
  std::wstring GetFailedText() override { return L"failed text"; }
  void SetCancelEnabled(bool enabled) override { calls.push_back(enabled ? "CancelOn" : "CancelOff"); }
};

class MsiOperationWizardCallbackTest : public LoggingTest::ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    ASSERT_EQ(0, TuneCustom("debugger", tracer_));
  }
  RecordingWizard wizard_;
  MsiOperationWizardCallback callback_{&wizard_};
  LoggingTest::RecordingTracer tracer_;
};

TEST_F(MsiOperationWizardCallbackTest, AnErrorIsLoggedWholeAndShownByTheCodeOfItsFirstNode) {
  struct Case {
    std::uint32_t code;
    std::string shown;
  };
  // Two codes show the error's own text, two have pages of their own, and any other code, or none,
  // falls back to the wizard's failed text.
  const Case cases[] = {
      {0x0176001E, "TrustVerificationFailed"},
      {0x0176001F, "Error:signer text"},
      {0x01760020, "Error:signer text"},
      {0x0062753D, "CompletedWithRestart"},
      {0x00627536, "Error:failed text"},
      {0, "Error:failed text"},  // an empty error
  };
  for (const Case& c : cases) {
    wizard_.calls.clear();
    // The tracer keeps the lines of earlier cases, so the check counts from here: one error must
    // add exactly one line.
    const std::size_t loggedBefore = tracer_.Texts().size();
    Common::Error error;
    if (c.code != 0) error = Common::Error(COMMON_ERROR_LOCATION, c.code, L"signer text");
    // A cause with another code does not decide.
    if (c.code != 0) error.SetCause(Common::Error(COMMON_ERROR_LOCATION, 0x0062753D, L"cause"));
    callback_.OnError(error);
    EXPECT_EQ(wizard_.calls, (Strings{"NotRunning", c.shown})) << std::hex << c.code;
    const Strings logged = tracer_.Texts();
    ASSERT_EQ(logged.size(), loggedBefore + 1) << std::hex << c.code;
    EXPECT_EQ(logged.back(), Common::Error::GetFullTextUtf8(error)) << std::hex << c.code;
    EXPECT_EQ(tracer_.Calls().back().level, 2);
  }
}

TEST_F(MsiOperationWizardCallbackTest, CancellationAndCompletionClearTheFlagFirst) {
  callback_.OnCancelled();
  callback_.OnCompleted();
  // "Completed" stands for ShowCompletedWithErrors, the page that OnCompleted opens.
  EXPECT_EQ(wizard_.calls, (Strings{"NotRunning", "Cancelled", "NotRunning", "Completed"}));
}

TEST_F(MsiOperationWizardCallbackTest, TheTrustPageGetsTheErrorItself) {
  const Common::Error error(COMMON_ERROR_LOCATION, 0x0176001E, L"untrusted");
  callback_.OnError(error);
  EXPECT_EQ(wizard_.shownError.GetText(), L"untrusted");
}

TEST(InstallationCancelControllerTest, PassesTheCancelStateToTheWizard) {
  RecordingWizard wizard;
  InstallationCancelController controller(&wizard);
  controller.SetCancelEnabled(false);
  controller.SetCancelEnabled(true);
  EXPECT_EQ(wizard.calls, (Strings{"CancelOff", "CancelOn"}));
}

}  // namespace
