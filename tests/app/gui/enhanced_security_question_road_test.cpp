// After the last package of a new installation that registers by token, the
// wizard asks the agent's management service (a stand-in behind the real
// client) whether enhanced security is on. The stand-in holds its answer
// back: meanwhile the window answers what is sent to it, and when no answer
// comes within the wizard's bound the completed page follows without it.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "agent/stand_in/agent_fixture.h"
#include "app/gui/management_first.h"
#include "app/gui/wizard_roads.h"
#include "support/stand_in_server.h"

namespace OrvaInstaller {
namespace {

// Lets a held answer go when the wizard's thread leaves the test, before the
// wizard, which waits for the question's worker, goes.
struct ReleaseOnExit {
  SecurityTest::ManagementStandIn& management;
  ~ReleaseOnExit() { management.ReleaseAnswer(); }
};

// A message sent to the window from a thread of its own; whether it was
// answered within the bound. `answered` is set once it is, later or not.
bool AnswersWithin(Platform::HWND window, std::chrono::seconds bound, std::atomic<bool>& answered,
                   std::thread& sender) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> returned = done->get_future();
  sender = std::thread([window, done, &answered] {
    Platform::SendMessageW(window, Platform::Win32::WM_NULL, 0, 0);
    answered = true;
    done->set_value();
  });
  return returned.wait_for(bound) == std::future_status::ready;
}

class EnhancedSecurityQuestionRoad : protected ManagementFirst, public WizardRoads {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(network);
    WizardRoads::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ORVA_REQUIRE_PEER(management.Start());
    management.HoldAnswer();
  }

  static void StartInstalling(Shown& shown) {
    ASSERT_TRUE(shown.driver.WaitForPage(shown.wizard.GetInstallPage())) << shown.driver.Describe();
    shown.driver.ClickCommand(kInstallCommand);
  }
  static bool ShowsEnhancedSecurityPage(Shown& shown) {
    return shown.driver.Shows("label", L"Enhanced security mode");
  }

  // The sample machine's environment names the agent's home again.
  AgentTest::ScopedWindowsVariable agentHome_{L"TOLVYN_HOME", management.AgentHomeFolder().c_str()};
};

TEST_F(EnhancedSecurityQuestionRoad, TheWindowAnswersWhileTheAgentIsAsked) {
  bool answeredWhileAsked = false;
  std::atomic<bool> answered = false;
  std::atomic<bool> probed = false;
  std::thread sender;
  std::thread prober;
  OnUiThread([&] {
    OrvaWizardInputs inputs = CreateOrvaWizardInputs(WizardRoadOptions());
    // Long enough that the question is still open when the answer comes.
    inputs.enhancedSecurityBound = std::chrono::minutes(2);
    Shown shown(std::move(inputs));
    ReleaseOnExit release{management};
    prober = std::thread([&, window = shown.window] {
      if (management.WaitUntilAsked()) {
        answeredWhileAsked = AnswersWithin(window, std::chrono::seconds(10), answered, sender);
      }
      management.ReleaseAnswer();
      probed = true;
    });
    StartInstalling(shown);
    ASSERT_TRUE(shown.driver.WaitUntil([&] { return ShowsEnhancedSecurityPage(shown); })) << shown.driver.Describe();
    // A message still unanswered is answered before the window goes.
    EXPECT_TRUE(shown.driver.WaitUntil([&] { return probed && (answered || !sender.joinable()); }));
  });
  prober.join();
  if (sender.joinable()) sender.join();
  EXPECT_TRUE(answeredWhileAsked) << "the window did not answer while the agent was asked";
}

TEST_F(EnhancedSecurityQuestionRoad, AnAgentThatDoesNotAnswerWithinTheBoundIsTakenAsOff) {
  OnUiThread([&] {
    Shown shown(CreateOrvaWizardInputs(WizardRoadOptions()));
    ReleaseOnExit release{management};
    StartInstalling(shown);
    ASSERT_TRUE(shown.driver.WaitForPage(shown.wizard.GetCompleted())) << shown.driver.Describe();
    EXPECT_FALSE(management.HasAnswered()) << "the completed page waited for the agent";
    EXPECT_TRUE(shown.driver.Shows("label", L"The installation was successful.")) << shown.driver.Describe();
  });
}

}  // namespace
}  // namespace OrvaInstaller
