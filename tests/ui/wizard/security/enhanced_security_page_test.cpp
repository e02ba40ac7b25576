// The enhanced-security page as a person uses it: each key typed into the
// password box is validated by the local management service (a stand-in
// behind the real client) on a worker, whose answer drives Done, the meter
// and the rule rows; meanwhile the page waits, and keys typed then are
// validated once the answer that was waited for is dropped. Done sets the
// password on a worker too.

#include "ui/wizard/security/enhanced_security_page.h"

#include <gtest/gtest.h>

#include <chrono>

#include "agent/stand_in/management_stand_in.h"
#include "platform/window/headless.h"
#include "support/message_pump.h"
#include "ui/wizard/support/every_log.h"
#include "ui/wizard/support/settings_logic.h"
#include "ui/wizard/support/settings_page_host.h"

namespace OrvaInstaller {
namespace {

using Rule = PageEnhancedSecurityMode::Rule;

class EnhancedSecurityPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(management_.Start());
    page_ = new PageEnhancedSecurityMode(&host_);
    page_->Hide();
    host_.ShowAsWizard(page_);
  }
  // Each character is a key of its own, typed into the focused box, the
  // next once the validation of the last has been answered.
  void TypeKeys(const std::wstring& text) {
    for (wchar_t key : text) {
      host_.TypeKeys(std::wstring(1, key));
      WaitUntilValidated();
    }
  }
  void PressBackspace(std::size_t times) {
    for (std::size_t i = 0; i < times; ++i) {
      host_.PressKey(Platform::Win32::VK_BACK);
      WaitUntilValidated();
    }
  }
  void WaitUntilValidated() {
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return !page_->IsValidating(); })) << "no answer came";
  }
  // Waits until the service has been asked `count` validations.
  void WaitUntilAsked(std::size_t count) {
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return management_.Validated().size() >= count; }));
  }
  // Presses Done and waits for the set request's outcome.
  void PressDone() {
    host_.Press(L"Done");
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return !page_->IsSettingPassword(); })) << "no answer came";
  }
  bool ShowsValidating() { return host_.Shows("label", L"Connecting..."); }
  bool DoneEnabled() { return host_.IsEnabled(L"Done"); }
  std::string RulesMet() {
    std::string met;
    for (int rule = 0; rule < Rule::kRuleCount; ++rule) met += page_->IsRuleMet(static_cast<Rule>(rule)) ? '1' : '0';
    return met;
  }

  SecurityTest::EveryLog log_;
  SecurityTest::ManagementStandIn management_;
  SettingsTest::SettingsPageHost host_;
  PageEnhancedSecurityMode* page_ = nullptr;
};

TEST_F(EnhancedSecurityPageTest, EveryKeyIsValidatedAndTheAnswerDrivesDoneMeterAndRules) {
  EXPECT_FALSE(DoneEnabled());
  EXPECT_EQ(Platform::GetFocus(), page_->GetPasswordBox()->GetControlWindow());
  struct Step {
    const wchar_t* typed;  // null: backspaces
    int backspaces;
    std::string box;
    int level;
    std::string rules;  // upper, lower, digits, special
    bool done;
  };
  const Step steps[] = {
      {L"a", 0, "a", 0, "0100", false},
      {L"BCDEFGHIJKLMN", 0, "aBCDEFGHIJKLMN", 0, "1100", false},
      {L"1", 0, "aBCDEFGHIJKLMN1", 1, "1110", true},
      {L"!xyz9", 0, "aBCDEFGHIJKLMN1!xyz9", 2, "1111", true},
      {nullptr, 16, "aBCD", 0, "1100", false},
  };
  std::size_t keys = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.box);
    if (step.typed) {
      TypeKeys(step.typed);
      keys += std::wcslen(step.typed);
    } else {
      PressBackspace(step.backspaces);
      keys += step.backspaces;
    }
    const std::vector<std::string> validated = management_.Validated();
    ASSERT_EQ(validated.size(), keys) << "one validation per key";
    EXPECT_EQ(validated.back(), step.box);
    EXPECT_EQ(page_->GetMeter()->GetLevel(), step.level);
    EXPECT_EQ(RulesMet(), step.rules);
    EXPECT_EQ(DoneEnabled(), step.done);
  }
}

TEST_F(EnhancedSecurityPageTest, StrongLightsEverySegmentAndWeakOnlyTheFirst) {
  TypeKeys(L"Abcdefghijklmnop12!?");
  ASSERT_EQ(page_->GetMeter()->GetLevel(), 2);
  for (const auto* segment : page_->GetMeter()->GetSegments()) {
    EXPECT_EQ(segment->GetColour(), PasswordComplexityMeter::kColours[3]);
  }
  PressBackspace(19);
  const auto& segments = page_->GetMeter()->GetSegments();
  EXPECT_EQ(segments[0]->GetColour(), PasswordComplexityMeter::kColours[1]);
  EXPECT_EQ(segments[1]->GetColour(), PasswordComplexityMeter::kColours[0]);
  EXPECT_EQ(segments[2]->GetColour(), PasswordComplexityMeter::kColours[0]);
}

TEST_F(EnhancedSecurityPageTest, DoneSetsThePasswordWithoutSurroundingBlanksAndGoesOn) {
  const std::string password = "Correct-Horse-42x";
  TypeKeys(L"  " + Common::Utf8ToWString(password) + L" ");
  EXPECT_EQ(management_.Validated().back(), password);
  ASSERT_TRUE(DoneEnabled());
  PressDone();
  EXPECT_EQ(management_.Set(), std::vector<std::string>{password});
  EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kEnhancedSecurityDoneCommand});
  EXPECT_FALSE(log_.Has(password)) << log_.All();
}

TEST_F(EnhancedSecurityPageTest, AFailedSetStaysOnThePageWithDoneEnabled) {
  const std::string password = "Str0ng-enough-pass";
  TypeKeys(Common::Utf8ToWString(password));
  management_.SetSetStatus(500);
  PressDone();
  EXPECT_TRUE(host_.commands.empty());
  EXPECT_TRUE(page_->IsVisible());
  EXPECT_TRUE(DoneEnabled());
  EXPECT_TRUE(page_->GetPasswordBox()->IsEnabled());
  EXPECT_FALSE(ShowsValidating());
  EXPECT_TRUE(log_.Has("Failed to set password for enhanced security:\n'")) << log_.All();

  management_.SetSetStatus(200);
  PressDone();
  EXPECT_EQ(management_.Set(), std::vector<std::string>{password});
  EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kEnhancedSecurityDoneCommand});
  EXPECT_FALSE(log_.Has(password)) << log_.All();
}

TEST_F(EnhancedSecurityPageTest, AFailedValidationDisablesDoneAndKeepsTheMeterAndRules) {
  TypeKeys(L"Str0ng-enough-pass");
  ASSERT_TRUE(DoneEnabled());
  const std::string rules = RulesMet();
  management_.SetValidateStatus(503);
  TypeKeys(L"x");
  EXPECT_FALSE(DoneEnabled());
  EXPECT_EQ(page_->GetMeter()->GetLevel(), 1);
  EXPECT_EQ(RulesMet(), rules);
  EXPECT_TRUE(log_.Has("Failed to validate password for enhanced security:\n'")) << log_.All();
  EXPECT_FALSE(log_.Has("Str0ng-enough-pass")) << log_.All();
}

// Well below the client's own limits on a silent service.
constexpr std::chrono::seconds kCutShort{10};

TEST_F(EnhancedSecurityPageTest, WhileAValidationWaitsThePageWaitsAndSkipStillGoesOn) {
  management_.HoldValidations();
  host_.TypeKeys(L"a");
  WaitUntilAsked(1);
  host_.Pump();
  EXPECT_TRUE(page_->IsValidating());
  EXPECT_TRUE(ShowsValidating()) << PagesTest::DescribeVisible(&host_);
  EXPECT_FALSE(DoneEnabled());
  host_.Press(L"Skip");
  EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kEnhancedSecuritySkipCommand});
}

TEST_F(EnhancedSecurityPageTest, WhileTheSetWaitsThePageWaitsAndSkipCutsItShort) {
  TypeKeys(L"Str0ng-enough-pass");
  management_.HoldSets();
  host_.Press(L"Done");
  ASSERT_TRUE(management_.WaitUntilSetAsked(1));
  host_.Pump();
  EXPECT_TRUE(page_->IsSettingPassword());
  EXPECT_TRUE(ShowsValidating()) << PagesTest::DescribeVisible(&host_);
  EXPECT_FALSE(DoneEnabled());
  EXPECT_FALSE(page_->GetPasswordBox()->IsEnabled());
  EXPECT_TRUE(host_.commands.empty());

  const auto skipped = std::chrono::steady_clock::now();
  host_.Press(L"Skip");
  EXPECT_LT(std::chrono::steady_clock::now() - skipped, kCutShort) << "the set request was waited out";
  EXPECT_FALSE(page_->IsSettingPassword());
  management_.ReleaseSets();
  TestSupport::PumpQueuedMessages();
  EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kEnhancedSecuritySkipCommand});
}

TEST_F(EnhancedSecurityPageTest, KeysTypedWhileAValidationWaitsAreValidatedOnceItsAnswerIsDropped) {
  TypeKeys(L"A1");
  ASSERT_EQ(RulesMet(), "1010");
  management_.HoldValidations();
  host_.TypeKeys(L"b");
  WaitUntilAsked(3);
  host_.TypeKeys(L"c");
  host_.TypeKeys(L"d");
  management_.ReleaseValidations();
  WaitUntilValidated();
  // The held text's answer was dropped; the newest text alone was asked after it.
  EXPECT_EQ(management_.Validated(), (std::vector<std::string>{"A", "A1", "A1b", "A1bcd"}));
  EXPECT_EQ(RulesMet(), "1110");
  EXPECT_FALSE(ShowsValidating());
}

// The cut-short run asked about the text typed back to, so its end asks again.
TEST_F(EnhancedSecurityPageTest, TypingBackToTheWaitedTextStillEndsWithItsAnswer) {
  // Valid with its last character only.
  const std::wstring valid = L"aBCDEFGHIJKLMN1";
  TypeKeys(valid.substr(0, valid.size() - 1));
  ASSERT_FALSE(DoneEnabled());
  management_.HoldValidations();
  host_.TypeKeys(valid.substr(valid.size() - 1));
  WaitUntilAsked(valid.size());
  // Both keys are queued before either is handled, so the text is typed back
  // before the cut-short run's end can come.
  ASSERT_TRUE(Platform::InjectKey(host_.GetHostWindow(), Platform::Win32::WM_CHAR, L'x'));
  ASSERT_TRUE(Platform::InjectKeyPress(host_.GetHostWindow(), Platform::Win32::VK_BACK));
  TestSupport::PumpQueuedMessages();
  management_.ReleaseValidations();
  WaitUntilValidated();
  EXPECT_EQ(management_.Validated().back(), "aBCDEFGHIJKLMN1");
  EXPECT_TRUE(DoneEnabled());
  EXPECT_EQ(RulesMet(), "1110");
  EXPECT_FALSE(ShowsValidating());
}

TEST_F(EnhancedSecurityPageTest, DestroyingThePageCutsAWaitingValidationShort) {
  management_.HoldValidations();
  host_.TypeKeys(L"a");
  WaitUntilAsked(1);
  const auto destroyed = std::chrono::steady_clock::now();
  delete page_;
  page_ = nullptr;
  EXPECT_LT(std::chrono::steady_clock::now() - destroyed, kCutShort) << "the validation was waited out";
}

TEST_F(EnhancedSecurityPageTest, SkipGoesOnWithoutSettingAnything) {
  TypeKeys(L"Str0ng-enough-pass");
  host_.Press(L"Skip");
  EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kEnhancedSecuritySkipCommand});
  EXPECT_TRUE(management_.Set().empty());
}

}  // namespace
}  // namespace OrvaInstaller
