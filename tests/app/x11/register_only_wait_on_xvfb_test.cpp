// The built orva-setup on the register-only road under Xvfb while its
// authorisation server (127.0.0.1:443 in the test's own network) takes the
// connection for the device code and never answers: the window keeps
// painting (its close button lights under the pointer), its close button
// asks the quit question at once, and QUIT ends the program at once, the
// request in flight cancelled rather than waited out. When the server hangs
// up while the question is open, the "Connection lost" retry dialog waits
// until the question has been answered, and then comes alone.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/x11/wizard_in_private_network.h"
#include "support/stalling_peer.h"

namespace {

using namespace WizardOnXvfb;
using TestSupport::StallingPeer;

// The page's picture and its text, above the button the wait disables.
constexpr PageLook kRegisterOnlyPage{"page-device-flow-register-only", 60, 170};
constexpr char kRequestCancelled[] = "Operation 'RequestDeviceAuthorizationOperation' cancelled.";
// The failure reached the page while the question is open: it waits.
constexpr char kFailureReached[] =
    "Operation 'RequestDeviceAuthorizationOperation' ended while a dialog is open; its outcome waits.";

class RegisterOnlyWaitOnXvfb : public WizardInPrivateNetworkOnXvfb {
 protected:
  void SetUp() override {
    WizardInPrivateNetworkOnXvfb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    peer_.emplace(StallingPeer::Stall::kSilent, 443);
    ASSERT_EQ(peer_->Port(), 443);
  }

  // The register-only road until the server holds its code request and the
  // page shows; the window, or 0.
  std::uint32_t StartWaitingForTheCode() {
    const std::uint32_t window =
        StartWizard({"--register-only", "--registration=device-flow", "--reg-address=https://127.0.0.1"});
    EXPECT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
    if (window == 0) return 0;
    EXPECT_TRUE(peer_->WaitForClients(1, kPageBound)) << "no code was asked for\n" << Log();
    EXPECT_TRUE(WaitForPage(window, kRegisterOnlyPage)) << Log();
    return HasFailure() ? 0 : window;
  }
  std::optional<StallingPeer> peer_;
};

TEST_F(RegisterOnlyWaitOnXvfb, TheWindowLivesWhileTheCodeIsAskedForAndQuitEndsAtOnce) {
  const std::uint32_t window = StartWaitingForTheCode();
  ASSERT_NE(window, 0u);
  ASSERT_NO_FATAL_FAILURE(QuitAtOnceWhileWaiting(window));
  EXPECT_NE(Log().find(kRequestCancelled), std::string::npos) << Log();
}

TEST_F(RegisterOnlyWaitOnXvfb, AServerThatHangsUpWhileTheQuestionIsOpenGetsItsRetryDialogOnceTheQuestionIsAnswered) {
  const std::uint32_t window = StartWaitingForTheCode();
  ASSERT_NE(window, 0u);
  Click(window, kWindowClose);
  const std::uint32_t question = WaitForQuestion(window, 0, kAtOnce);
  ASSERT_NE(question, 0u) << "no quit question at once\n" << Log();

  // What the failure brings is decided once it has reached the page.
  const std::size_t failuresBefore = LogCount(kFailureReached);
  peer_->HangUp();
  ASSERT_TRUE(WaitForLog(kFailureReached, failuresBefore + 1)) << Log();
  ASSERT_NO_FATAL_FAILURE(AnswerByKeys(question, 1, 2));  // CANCEL: the program stays
  const std::uint32_t retry = WaitForQuestion(window, question);
  ASSERT_NE(retry, 0u) << "no retry dialog came\n" << Log();
  EXPECT_FALSE(Client().State(question).viewable) << "the retry dialog came over the question";
  EXPECT_EQ(Client().TopmostViewable(), retry);
  EXPECT_EQ(Log().find(kRequestCancelled), std::string::npos) << Log();
}

}  // namespace
