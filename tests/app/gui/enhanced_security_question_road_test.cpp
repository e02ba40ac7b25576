// After the last package of a new installation that registers by token, the
// wizard asks the agent's management service (a stand-in behind the real
// client) whether enhanced security is on, and waits for the client's own
// answer: meanwhile the progress page says "Connecting..." with its Cancel
// live and the window answers what is sent to it. An answer held until then
// leads to the enhanced-security page; a service that never answers
// is given up at the client's limit (shortened through the service limits),
// which the log names, and the completed page follows; closing the wizard
// meanwhile cancels the question, whose client stops at once.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "agent/stand_in/agent_fixture.h"
#include "app/gui/management_first.h"
#include "app/gui/wizard_roads.h"
#include "support/bounded_call.h"
#include "support/log_capture.h"
#include "support/service_limits_scope.h"
#include "support/stand_in_server.h"

namespace OrvaInstaller {
namespace {

constexpr char kFailedLine[] = "Failed to get enhanced security mode:";

class EnhancedSecurityQuestionRoad : protected ManagementFirst, public WizardRoads {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(network);
    WizardRoads::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ORVA_REQUIRE_PEER(management.Start());
  }

  static void StartInstalling(Shown& shown) {
    ASSERT_TRUE(shown.driver.WaitForPage(shown.wizard.GetInstallPage())) << shown.driver.Describe();
    shown.driver.ClickCommand(kInstallCommand);
  }
  // The progress page's waiting state: its text, and its Cancel there to be
  // clicked.
  static bool ShowsWaiting(Shown& shown) {
    return shown.wizard.GetProgress()->IsVisible() && shown.driver.Shows("label", L"Connecting...") &&
           shown.driver.IsEnabled(kCancelLinkCommand);
  }
  static bool ShowsEnhancedSecurityPage(Shown& shown) {
    return shown.driver.Shows("label", L"Enhanced security mode");
  }

  // The sample machine's environment names the agent's home again.
  AgentTest::ScopedWindowsVariable agentHome_{L"TOLVYN_HOME", management.AgentHomeFolder().c_str()};
};

TEST_F(EnhancedSecurityQuestionRoad, AnAnswerHeldWhileTheWindowIsLiveThenShowsTheEnhancedSecurityPage) {
  management.HoldAnswer();
  std::atomic<bool> answeredWhileAsked = false;
  std::thread prober;
  OnUiThread([&] {
    Shown shown(CreateOrvaWizardInputs(WizardRoadOptions()));
    prober = std::thread([&, window = shown.window] {
      if (!management.WaitUntilAsked()) return;
      Platform::SendMessageW(window, Platform::Win32::WM_NULL, 0, 0);
      answeredWhileAsked = true;
    });
    StartInstalling(shown);
    ASSERT_TRUE(shown.driver.WaitUntil([&] { return answeredWhileAsked && ShowsWaiting(shown); }))
        << shown.driver.Describe();
    management.ReleaseAnswer();
    ASSERT_TRUE(shown.driver.WaitUntil([&] { return ShowsEnhancedSecurityPage(shown); })) << shown.driver.Describe();
    EXPECT_TRUE(management.HasAnswered());
    EXPECT_FALSE(shown.wizard.GetCompleted()->IsVisible());
  });
  management.ReleaseAnswer();
  prober.join();
  EXPECT_TRUE(answeredWhileAsked) << "the window did not answer while the agent was asked";
}

TEST_F(EnhancedSecurityQuestionRoad, AServiceThatNeverAnswersIsGivenUpAtTheClientsLimitBeforeTheCompletedPage) {
  management.HoldAnswer();
  // One second below a byte a second ends the silent request.
  const TestSupport::ServiceLimitsScope limits({20, 120, 1, 1});
  TestSupport::LogCapture log;
  OnUiThread([&] {
    Shown shown(CreateOrvaWizardInputs(WizardRoadOptions()));
    StartInstalling(shown);
    ASSERT_TRUE(shown.driver.WaitForPage(shown.wizard.GetCompleted())) << shown.driver.Describe();
    EXPECT_TRUE(shown.driver.Shows("label", L"The installation was successful.")) << shown.driver.Describe();
    EXPECT_FALSE(ShowsEnhancedSecurityPage(shown));
  });
  EXPECT_FALSE(management.HasAnswered());
  const std::string lines = log.All();
  const std::size_t failed = lines.find(kFailedLine);
  ASSERT_NE(failed, std::string::npos) << lines;
  EXPECT_NE(lines.find("Operation too slow", failed), std::string::npos) << "not the client's limit\n" << lines;
  EXPECT_EQ(lines.find("enhanced security: '"), std::string::npos) << lines;
}

TEST_F(EnhancedSecurityQuestionRoad, ClosingWhileTheAgentIsAskedCancelsTheQuestion) {
  management.HoldAnswer();
  TestSupport::LogCapture log;
  const auto closeWhileAsked = [&] {
    OnUiThread([&] {
      Shown shown(CreateOrvaWizardInputs(WizardRoadOptions()));
      StartInstalling(shown);
      ASSERT_TRUE(shown.driver.WaitUntil([&] { return ShowsWaiting(shown); })) << shown.driver.Describe();
      WizardTest::DialogWatcher watcher;
      watcher.SetWizard(shown.window);
      std::thread quit = PagesTest::AnswerNextDialog(watcher, 0);  // QUIT
      shown.driver.ClickCommand(kCancelLinkCommand);
      quit.join();
      EXPECT_FALSE(Platform::IsWindowVisible(shown.window));
    });
  };
  // The bound only keeps a wizard that waits for the answer from hanging.
  EXPECT_TRUE(TestSupport::EndsWithin(std::chrono::seconds(60), closeWhileAsked, [&] { management.ReleaseAnswer(); }));
  EXPECT_FALSE(management.HasAnswered()) << "the wizard waited for the agent's answer";
  const std::string lines = log.All();
  EXPECT_NE(lines.find("Operation 'AskEnhancedSecurityOperation' cancelled."), std::string::npos) << lines;
  EXPECT_EQ(lines.find("Operation too slow"), std::string::npos) << "ended at the client's limit\n" << lines;
}

}  // namespace
}  // namespace OrvaInstaller
