// The built orva-setup under Xvfb while a settings page's check waits on a
// stand-in that the test holds: the HTTP proxy check on a proxy that takes
// CONNECT and answers nothing until the test hangs up (which the check takes
// for a reachable proxy), and the registration check on a device-flow server
// (127.0.0.1:443 in the test's own network) that answers once the test
// releases it. The window's X opens the quit question; the stand-in then
// answers, and the check passes beneath the question: its outcome waits, so
// the page does not go on to the summary meanwhile. QUIT ends the program
// with nothing installed; CANCEL lets the outcome act, and the summary comes.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>

#include "app/x11/forms_on_xvfb.h"
#include "app/x11/wizard_in_private_network.h"
#include "support/peer_fixture.h"
#include "support/pem_file.h"
#include "support/stalling_peer.h"

namespace {

using namespace WizardOnXvfb;

constexpr char kProxyHeld[] = "Operation 'CheckHttpProxyOperation' ended while a dialog is open; its outcome waits.";
constexpr char kPageShown[] = "Page shown: '";
constexpr char kRegistrationHeld[] =
    "Operation 'CheckCloudRegistrationOperation' ended while a dialog is open; its outcome waits.";
// The summary's Change links: the registration block second, the proxy last.
constexpr std::size_t kRegistrationLink = 1;
constexpr std::size_t kProxyLink = 4;

enum class Answer { kQuit = 0, kCancel = 1 };

// The checks run in the test's own network, where the registration server
// listens on 443.
class HeldOutcomeOnXvfb : public InPrivateNetworkOnXvfb<FormsOnXvfb> {
 protected:
  // Opens the summary's block; false when the summary or the page never showed.
  bool OpenFromSummary(std::uint32_t window, std::size_t link, const char* page) {
    const std::vector<Point> change = OpenSummary(window);
    EXPECT_GT(change.size(), link) << "no Change link " << link << "\n" << Log();
    if (change.size() <= link) return false;
    Click(window, change[link]);
    return !WaitForTitle(window, page).IsEmpty();
  }
  // The X while the check waits; the question, or 0.
  std::uint32_t AskToQuit(std::uint32_t window) {
    Click(window, kWindowClose);
    return WaitForQuestion(window, 0, kAtOnce);
  }
  // Once the stand-in has answered: the outcome waits, no page was shown
  // beneath the question meanwhile (the pass would show the summary), and
  // the question is still the window on top. `pagesShown`: the count before.
  void ExpectNothingChangedBeneath(std::uint32_t question, std::size_t pagesShown, const char* heldLine) {
    ASSERT_TRUE(TestSupport::PollUntil(
        [&] { return LogCount(heldLine) > 0 || LogCount(kPageShown) > pagesShown; }, kPageBound))
        << "the check never ended\n" << Log();
    EXPECT_EQ(LogCount(kPageShown), pagesShown) << "a page was shown beneath the question\n" << Log();
    EXPECT_GT(LogCount(heldLine), 0u) << Log();
    EXPECT_EQ(Client().TopmostViewable(), question);
  }
  // Presses the question's button from the keyboard; with QUIT the program
  // ends with nothing installed, with CANCEL the page goes on to the summary.
  void AnswerAndSeeItsEnd(std::uint32_t window, std::uint32_t question, Answer answer) {
    ASSERT_NO_FATAL_FAILURE(AnswerByKeys(question, static_cast<int>(answer), 2));
    if (answer == Answer::kQuit) {
      EXPECT_EQ(WaitEnd(kAtOnce), 0) << Log();
      EXPECT_EQ(Products().find("AgentCore  local"), std::string::npos) << Products();
      return;
    }
    EXPECT_FALSE(WaitForTitle(window, "page-settings-summary").IsEmpty()) << "the page did not go on\n" << Log();
  }
};

class ProxyCheckHeldOnXvfb : public HeldOutcomeOnXvfb, public ::testing::WithParamInterface<Answer> {};

TEST_P(ProxyCheckHeldOnXvfb, APassThatComesUnderTheQuitQuestionWaitsForItsAnswer) {
  TestSupport::StallingPeer proxy(TestSupport::StallingPeer::Stall::kSilent);
  ASSERT_NE(proxy.Port(), 0);
  const std::uint32_t window = StartWizard();
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  ASSERT_TRUE(OpenFromSummary(window, kProxyLink, "page-http-proxy-port")) << Log();
  Click(window, kProxyPageUseProxy);
  ASSERT_TRUE(WaitUntilEnabled(window, kProxyPageHost));
  Retype(window, kProxyPageHost, "127.0.0.1");
  Retype(window, kProxyPagePort, std::to_string(proxy.Port()));
  Click(window, kLastButton);
  ASSERT_TRUE(proxy.WaitForClients(1, kPageBound)) << "the proxy was not asked\n" << Log();

  const std::uint32_t question = AskToQuit(window);
  ASSERT_NE(question, 0u) << "no quit question at once\n" << Log();
  const std::size_t pagesShown = LogCount(kPageShown);
  proxy.HangUp();
  ASSERT_NO_FATAL_FAILURE(ExpectNothingChangedBeneath(question, pagesShown, kProxyHeld));
  AnswerAndSeeItsEnd(window, question, GetParam());
}

INSTANTIATE_TEST_SUITE_P(QuitAndCancel, ProxyCheckHeldOnXvfb, ::testing::Values(Answer::kQuit, Answer::kCancel));

// A device-flow server that answers at once until the test holds it; a held
// request is answered once the test releases it.
class HeldRegistrationServer {
 public:
  TestSupport::PeerProblem Start() {
    return server_.Start(
        [this](const TestSupport::Received&) {
          std::unique_lock lock(lock_);
          if (holding_) ++held_;
          changed_.notify_all();
          changed_.wait(lock, [&] { return !holding_; });
          return TestSupport::Reply{200, "{}"};
        },
        true, 443);
  }
  void Hold() { Set(true); }
  void Release() { Set(false); }
  bool WaitForAHeldRequest() {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, kPageBound, [&] { return held_ > 0; });
  }

 private:
  void Set(bool holding) {
    std::lock_guard lock(lock_);
    holding_ = holding;
    changed_.notify_all();
  }

  std::mutex lock_;
  std::condition_variable changed_;
  bool holding_ = false;
  int held_ = 0;
  // Last: it stops before what its handler uses goes.
  TestSupport::StandInServer server_;
};

class RegistrationCheckHeldOnXvfb : public HeldOutcomeOnXvfb, public ::testing::WithParamInterface<Answer> {
 protected:
  void SetUp() override {
    HeldOutcomeOnXvfb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ORVA_REQUIRE_PEER(server_.Start());
    ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", TestSupport::PemFileToDer(NetTest::TestCa::Get().CaPem()),
                                                std::nullopt));
  }
  void TearDown() override {
    server_.Release();
    HeldOutcomeOnXvfb::TearDown();
  }

  HeldRegistrationServer server_;
};

TEST_P(RegistrationCheckHeldOnXvfb, APassThatComesUnderTheQuitQuestionWaitsForItsAnswer) {
  const std::uint32_t window = StartWizard({"--registration=device-flow", "--reg-address=https://127.0.0.1"});
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  ASSERT_TRUE(OpenFromSummary(window, kRegistrationLink, "page-registration")) << Log();
  server_.Hold();
  Click(window, kLastButton);
  ASSERT_TRUE(server_.WaitForAHeldRequest()) << "the registration server was not asked\n" << Log();

  const std::uint32_t question = AskToQuit(window);
  ASSERT_NE(question, 0u) << "no quit question at once\n" << Log();
  const std::size_t pagesShown = LogCount(kPageShown);
  server_.Release();
  ASSERT_NO_FATAL_FAILURE(ExpectNothingChangedBeneath(question, pagesShown, kRegistrationHeld));
  AnswerAndSeeItsEnd(window, question, GetParam());
}

INSTANTIATE_TEST_SUITE_P(QuitAndCancel, RegistrationCheckHeldOnXvfb,
                         ::testing::Values(Answer::kQuit, Answer::kCancel));

}  // namespace
