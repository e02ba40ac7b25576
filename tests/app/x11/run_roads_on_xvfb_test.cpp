// The built orva-setup's installation run as a person meets it under Xvfb:
// after the last package the progress page says "Connecting..." while the
// installed agent is asked about enhanced security, and with no agent
// service answering the completed page follows once the agent's client gives
// up, or at once on QUIT; Cancel, confirmed while the installation files
// download (slowly, from the test's nginx), ends on the page that says the
// installation was cancelled.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/x11/wizard_program_on_xvfb.h"
#include "support/samples_server.h"

namespace {

using namespace WizardOnXvfb;

constexpr char kAskEnded[] = "Operation 'AskEnhancedSecurityOperation' has been successfully completed.";
constexpr PageLook kCancelledPage{"page-cancelled", 30, 70};

class RunRoadsOnXvfb : public WizardProgramOnXvfb {
 protected:
  // The question come up over the wizard: the topmost window without a title
  // and smaller than the wizard (its shadow is larger and lies below it);
  // 0 when none came within the bound.
  std::uint32_t WaitForCancelQuestion(std::uint32_t wizard) {
    const X11Test::WindowState frame = Client().State(wizard);
    std::uint32_t question = 0;
    const bool came = TestSupport::PollUntil(
        [&] {
          question = Client().FindTopLevel("");
          const X11Test::WindowState state = Client().State(question);
          return question != 0 && state.width < frame.width && state.height < frame.height;
        },
        kPageBound);
    return came ? question : 0;
  }

  // The question's first button from the keyboard, the pointer over the
  // question.
  void AnswerFirstButton(std::uint32_t question) {
    const X11Test::WindowState state = Client().State(question);
    Client().MovePointer(state.x + state.width / 2, state.y + state.height / 2);
    AnswerByKeys(question, 0, 2);
  }
};

TEST_F(RunRoadsOnXvfb, TheCompletedPageFollowsTheLastPackageOnceTheAgentsClientGivesUp) {
  const std::uint32_t window = InstallUntilAsked();
  ASSERT_NE(window, 0u) << Log();
  ASSERT_TRUE(WaitForPage(window, kCompletedPage)) << Log();
  // The sample set's agent has no service: its client tries for fifteen
  // seconds, and the wizard waited for that.
  const std::string log = Log();
  const std::size_t gaveUp = log.find(kClientGaveUp);
  ASSERT_NE(gaveUp, std::string::npos) << log;
  EXPECT_NE(log.find(kAskEnded, gaveUp), std::string::npos) << log;

  Click(window, kCloseButton);
  EXPECT_EQ(WaitEnd(), 0) << Log();
}

TEST_F(RunRoadsOnXvfb, QuitWhileTheAgentsClientTriesAgainEndsTheProgramAtOnce) {
  const std::uint32_t window = InstallUntilAsked();
  ASSERT_NE(window, 0u) << Log();
  QuitFromTheProgressPage(window);
  EXPECT_EQ(WaitEnd(kEndAfterQuit), 0) << Log();
  EXPECT_NE(Log().find(kQuestionCancelled), std::string::npos) << Log();
}

TEST_F(RunRoadsOnXvfb, CancelWhileTheFilesDownloadShowsTheInstallationCancelled) {
  TestSupport::SamplesServer server;
  ORVA_REQUIRE_PEER(server.Start());
  const std::uint32_t window =
      StartWizard({"--reg-token=tok-on-display", "--reg-address=https://cloud.test"}, server.Url("127.0.0.1", "slow/"));
  ASSERT_NE(window, 0u) << "no window titled " << kWizardTitle << "\n" << Log();
  ASSERT_TRUE(WaitForPage(window, kInstallPage)) << Log();

  Click(window, kInstallButton);
  ASSERT_TRUE(WaitForLog("Operation 'PrepareInstallationFilesOperation' has started.")) << Log();
  // As a person does, Cancel is clicked once the progress page shows it.
  ASSERT_TRUE(WaitForLink(window, kCancelLink.y - 12, kCancelLink.y + 12))
      << "the progress page shows no Cancel link\n"
      << Log();
  Click(window, kCancelLink);
  const std::uint32_t question = WaitForCancelQuestion(window);
  ASSERT_NE(question, 0u) << "no question came up\n" << Log();
  ASSERT_NO_FATAL_FAILURE(AnswerFirstButton(question));  // YES

  ASSERT_TRUE(WaitForPage(window, kCancelledPage)) << Log();
  EXPECT_EQ(Log().find("Operation 'PrepareInstallationFilesOperation' has been successfully completed."),
            std::string::npos)
      << "the download ended before the cancel\n"
      << Log();
  Click(window, kWindowClose);
  EXPECT_EQ(WaitEnd(), 0) << Log();
  EXPECT_EQ(Products().find("Orva"), std::string::npos) << Products();
}

}  // namespace
