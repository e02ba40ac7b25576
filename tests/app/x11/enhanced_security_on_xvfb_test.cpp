// The built orva-setup under Xvfb asks the installed agent whether enhanced
// security is on after the last package, as a person meets it: the agent's
// home (TOLVYN_HOME) names an agent-core stand-in, and the machine names a
// management service stand-in, both on loopback. While the question is open
// the progress page says "Connecting..." with its Cancel; an answer
// "enabled", held until that has shown, then shows the enhanced-security
// page; a service that never answers is given up at the client's limit,
// which the log names, and the completed page follows; QUIT meanwhile
// cancels the question, whose client stops at once, and ends the program.
// On the page, a password typed while the service holds its validation, or
// Done while it holds the set request, leaves the window live:
// "Connecting..." shows, the close button lights under the pointer and asks
// at once, and QUIT ends the program at once.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "agent/stand_in/management_stand_in.h"
#include "app/x11/forms_on_xvfb.h"
#include "app/x11/wizard_program_on_xvfb.h"

namespace {

using namespace WizardOnXvfb;

constexpr char kAnswerLogged[] = "enhanced security: '";
constexpr char kValidationCancelled[] = "Operation 'ValidatePasswordOperation' cancelled.";
constexpr char kSetCancelled[] = "Operation 'SetPasswordOperation' cancelled.";
// Valid at the stand-in, and typed without Shift.
constexpr char kValidPassword[] = "correct-horse-42x";
// The enhanced-security page's password box, and its "Connecting..." below
// the rows while a validation runs (the turning image left out).
constexpr Point kPasswordBox{kPageLeft + 256, 180};
constexpr Point kValidatingText{64, 385};
constexpr std::int32_t kValidatingTextWidth = 192;
constexpr std::int32_t kValidatingTextHeight = 30;

// Made before the fixture's machine, so that machine is the process's when
// the stand-in names its service there.
struct ManagementBeforeTheMachine {
  SecurityTest::ManagementStandIn management;
};

class EnhancedSecurityOnXvfb : protected ManagementBeforeTheMachine, public WizardProgramOnXvfb {
 protected:
  void SetUp() override {
    WizardProgramOnXvfb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ORVA_REQUIRE_PEER(management.Start());
    onDisplay_.environment.push_back("TOLVYN_HOME=" + management.AgentHomeFolder());
  }

  // Installs until the enhanced-security page shows; the window, or 0.
  std::uint32_t InstallUntilTheEnhancedSecurityPage() {
    management.HoldAnswer();
    const std::uint32_t window = InstallUntilAsked();
    if (window == 0 || !management.WaitUntilAsked()) return 0;
    management.ReleaseAnswer();
    return WaitForTitle(window, "page-enhanced-security").IsEmpty() ? 0 : window;
  }
  // Whether the page shows "Connecting..." as the gallery's validating page does.
  bool WaitForTheValidatingLook(std::uint32_t window) {
    const Platform::Image expected = Reference("page-enhanced-security-validating");
    return !expected.IsEmpty() && !WaitUntil(window, [&](const Platform::Image& shown) {
                                     return X11Test::ShowsArea(shown, PageLeft() + S(kValidatingText.x),
                                                               S(kValidatingText.y), expected, S(kValidatingText.x),
                                                               S(kValidatingText.y), S(kValidatingTextWidth),
                                                               S(kValidatingTextHeight));
                                   }).IsEmpty();
  }
};

TEST_F(EnhancedSecurityOnXvfb, WhileAPasswordIsValidatedTheWindowLivesAndQuitEndsAtOnce) {
  const std::uint32_t window = InstallUntilTheEnhancedSecurityPage();
  ASSERT_NE(window, 0u) << Log();
  management.HoldValidations();
  Click(window, kPasswordBox);
  PressKey('a');
  ASSERT_TRUE(TestSupport::PollUntil([&] { return !management.Validated().empty(); }, kPageBound)) << Log();
  ASSERT_TRUE(WaitForTheValidatingLook(window)) << Log();
  ASSERT_NO_FATAL_FAILURE(QuitAtOnceWhileWaiting(window));
  EXPECT_NE(Log().find(kValidationCancelled), std::string::npos) << Log();
  EXPECT_EQ(management.Validated(), std::vector<std::string>{"a"});
}

TEST_F(EnhancedSecurityOnXvfb, WhileThePasswordIsSetTheWindowLivesAndQuitEndsAtOnce) {
  const std::uint32_t window = InstallUntilTheEnhancedSecurityPage();
  ASSERT_NE(window, 0u) << Log();
  const Platform::Image disabledDone = Client().Read(window);
  ASSERT_FALSE(disabledDone.IsEmpty());
  Click(window, kPasswordBox);
  for (const char key : std::string(kValidPassword)) PressKey(static_cast<unsigned char>(key));
  ASSERT_TRUE(TestSupport::PollUntil(
      [&] { return !management.Validated().empty() && management.Validated().back() == kValidPassword; },
      kPageBound))
      << Log();
  // The click waits for Done's enabled look, which the last answer brings.
  const std::int32_t doneX = S(kLastButton.x - 20), doneY = S(kLastButton.y - 6);
  ASSERT_FALSE(WaitUntil(window, [&](const Platform::Image& shown) {
                 return !X11Test::ShowsArea(shown, doneX, doneY, disabledDone, doneX, doneY, S(40), S(12));
               }).IsEmpty())
      << "Done never looked enabled\n" << Log();
  management.HoldSets();
  Click(window, kLastButton);  // Done
  ASSERT_TRUE(management.WaitUntilSetAsked(1)) << Log();
  ASSERT_TRUE(WaitForTheValidatingLook(window)) << Log();
  ASSERT_NO_FATAL_FAILURE(QuitAtOnceWhileWaiting(window));
  EXPECT_NE(Log().find(kSetCancelled), std::string::npos) << Log();
  EXPECT_TRUE(management.Set().empty());
}

TEST_F(EnhancedSecurityOnXvfb, AnAnswerHeldUntilTheWaitingLookShowsThenShowsTheEnhancedSecurityPage) {
  management.HoldAnswer();
  const std::uint32_t window = InstallUntilAsked();
  ASSERT_NE(window, 0u) << Log();
  ASSERT_TRUE(management.WaitUntilAsked());
  management.ReleaseAnswer();
  EXPECT_FALSE(WaitForTitle(window, "page-enhanced-security").IsEmpty()) << Log();
  EXPECT_NE(Log().find(std::string(kAnswerLogged) + "1'."), std::string::npos) << Log();
}

TEST_F(EnhancedSecurityOnXvfb, AServiceThatNeverAnswersIsGivenUpAtTheClientsLimitBeforeTheCompletedPage) {
  management.HoldAnswer();
  const std::uint32_t window = InstallUntilAsked();
  ASSERT_NE(window, 0u) << Log();
  ASSERT_TRUE(WaitForPage(window, kCompletedPage)) << Log();
  EXPECT_FALSE(management.HasAnswered());
  const std::string log = Log();
  const std::size_t gaveUp = log.find(kClientGaveUp);
  ASSERT_NE(gaveUp, std::string::npos) << log;
  EXPECT_NE(log.find("Operation too slow", gaveUp), std::string::npos) << "not the client's limit\n" << log;
  EXPECT_EQ(log.find(kAnswerLogged), std::string::npos) << log;

  Click(window, kCloseButton);
  EXPECT_EQ(WaitEnd(), 0) << Log();
}

TEST_F(EnhancedSecurityOnXvfb, QuitWhileTheServiceIsSilentCancelsTheQuestionAndEndsTheProgram) {
  management.HoldAnswer();
  const std::uint32_t window = InstallUntilAsked();
  ASSERT_NE(window, 0u) << Log();
  QuitFromTheProgressPage(window);
  EXPECT_EQ(WaitEnd(kEndAfterQuit), 0) << Log();
  const std::string log = Log();
  EXPECT_NE(log.find(kQuestionCancelled), std::string::npos) << log;
  EXPECT_EQ(log.find("Operation too slow"), std::string::npos) << "ended at the client's limit\n" << log;
  EXPECT_FALSE(management.HasAnswered());
}

}  // namespace
