#include "ui/wizard/security/enhanced_security_page.h"

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/strings/format.h"
#include "core/strings/string_utils.h"
#include "logging/record/log.h"
#include "platform/window/message_loop.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"

namespace OrvaInstaller {

namespace {

constexpr float kEnhancedPasswordPoints = 13;
constexpr wchar_t kEnhancedSecurityTopic[] = L"59007";
constexpr std::uintptr_t kValidatingProgressTimer = 1005;

using WTLWidgets::ScreenX;
using WTLWidgets::ScreenY;

std::wstring EnhancedSecurityText() {
  using Common::GetLocalizedString;
  const std::wstring address = Common::Format(GetLocalizedString(Common::Msg::PresetHelpLinkPattern),
                                              std::wstring(kEnhancedSecurityTopic));
  const std::wstring link = Common::Format(GetLocalizedString(Common::Msg::SecurityDocumentationLink), address);
  return Common::Format(GetLocalizedString(Common::Msg::EnhancedSecurityText), link);
}

}  // namespace

PageEnhancedSecurityMode::PageEnhancedSecurityMode(WTLWidgets::Object* parent,
                                                   const EnhancedSecurity::EnhancedSecurityApiFactory& clients)
    : NavigationWizardPage(parent),
      client_(clients()),
      validation_(*this, [this](CheckOutcome outcome, const Common::Error& error) { ValidationEnded(outcome, error); }),
      setting_(*this, [this](CheckOutcome outcome, const Common::Error& error) { SetPasswordEnded(outcome, error); }) {
  debugName_ = L"::PageEnhancedSecurityMode";
  using Common::GetLocalizedString;
  const std::int32_t width = ScreenX(512 - 2 * 24);
  Frame().CreateHeader(GetLocalizedString(Common::Msg::EnhancedSecurityTitle));
  WTLWidgets::ObjectVerticalPacker* content = Frame().GetContentArea();
  content->SetPadding(ScreenX(24), ScreenX(24), ScreenY(8), 0);
  content->Show();

  auto* column = new WTLWidgets::ObjectVerticalPacker(content);
  column->SetWidth(width);
  column->SetFixedWidth(width);
  column->Show();
  WTLWidgets::ObjectCStaticEx* text = WidgetFactory::CreateStaticText(column, width, 0);
  text->SetWidth(width);
  text->SetFixedWidth(width);
  text->SetText(EnhancedSecurityText());
  text->Show();
  column->AddSpacer(0, ScreenY(16), 0);
  password_ = WidgetFactory::CreateHintEditBox(GetLocalizedString(Common::Msg::SecurityPasswordHint), column,
                                               kPasswordControl, width, ScreenY(32),
                                               GetFontFamilies().LightFontFamily, kEnhancedPasswordPoints, true);
  Edits()[kPasswordControl] = password_;
  column->AddSpacer(0, ScreenY(8), 0);
  meter_ = new PasswordComplexityMeter(column);
  meter_->Show();
  WTLWidgets::Label* rules = WidgetFactory::CreateLabel(column, GetLocalizedString(Common::Msg::EnhancedSecurityRules));
  rules->SetWidth(width);
  rules->SetFixedWidth(width);
  rules->Show();
  column->AddSpacer(0, ScreenY(8), 0);
  const std::wstring special = Common::Format(GetLocalizedString(Common::Msg::EnhancedSecuritySpecial),
                                              std::wstring(GetLocalizedString(Common::Msg::EnhancedSecuritySpecialList)));
  const std::wstring ruleTexts[kRuleCount] = {GetLocalizedString(Common::Msg::EnhancedSecurityUpperCase),
                                              GetLocalizedString(Common::Msg::EnhancedSecurityLowerCase),
                                              GetLocalizedString(Common::Msg::EnhancedSecurityDigits), special};
  for (int rule = 0; rule < kRuleCount; ++rule) {
    rules_[rule] = WidgetFactory::CreateValidationLabel(column, ruleTexts[rule]);
    column->AddSpacer(0, ScreenY(8), 0);
  }
  validating_ = new ConnectingRow(column, kValidatingProgressTimer, width / 2);

  Frame().AddButton(kEnhancedSecuritySkipCommand, GetLocalizedString(Common::Msg::EnhancedSecuritySkip),
                    NavigationButtonStyle::kOrdinary);
  Frame().AddButton(kEnhancedSecurityDoneCommand, GetLocalizedString(Common::Msg::WizardPageDone),
                    NavigationButtonStyle::kDefault);
  Frame().CreateButtonBar();
}

void PageEnhancedSecurityMode::Show() {
  NavigationWizardPage::Show();
  if (password_->GetControlWindow()) Platform::SetFocus(password_->GetControlWindow());
  Frame().SetButtonEnabled(kEnhancedSecurityDoneCommand, false);
}

void PageEnhancedSecurityMode::SetRule(Rule rule, bool met) {
  met_[rule] = met;
  rules_[rule]->SetValid(met);
}

void PageEnhancedSecurityMode::OnEditChange(std::uint32_t id) {
  if (id != kPasswordControl) return;
  // The box also reports the hint coming and going; only a new text is asked about.
  const std::wstring text = password_->GetEditText();
  if (text == changedText_) return;
  changedText_ = text;
  if (validation_.IsRunning()) {
    // Its end validates the newest text.
    validation_.Cancel();
    return;
  }
  Validate(text);
}

void PageEnhancedSecurityMode::Validate(const std::wstring& text) {
  askedText_ = text;
  answer_ = std::make_shared<EnhancedSecurity::PasswordCheckResult>();
  Frame().SetButtonEnabled(kEnhancedSecurityDoneCommand, false);
  ShowWaiting(true);
  validation_.Start(MakeCallOperation(
      "ValidatePasswordOperation",
      [client = client_.get(), password = Common::Trim(text), answer = answer_] {
        *answer = client->ValidatePassword(password);
      }));
}

void PageEnhancedSecurityMode::ValidationEnded(CheckOutcome outcome, const Common::Error& error) {
  // The page goes on waiting for the newest text. A cut-short run asked
  // about it too when the text was typed back meanwhile, but brought no answer.
  if (askedText_ != changedText_ || outcome == CheckOutcome::kCancelled) {
    Validate(changedText_);
    return;
  }
  if (outcome == CheckOutcome::kPassed) {
    const EnhancedSecurity::PasswordCheckResult& result = *answer_;
    Frame().SetButtonEnabled(kEnhancedSecurityDoneCommand, result.isPasswordValid);
    meter_->SetLevel(result.complexity);
    SetRule(kUpperCaseRule, !result.upperCaseLetterIsAbsent);
    SetRule(kLowerCaseRule, !result.lowerCaseLetterIsAbsent);
    SetRule(kDigitsRule, !result.base10DigitIsAbsent);
    SetRule(kSpecialRule, !result.nonAlphaNumericIsAbsent);
  } else if (outcome == CheckOutcome::kFailed) {
    // The service's text names no part of the password.
    Logging::LogFormatted(nullptr, "Failed to validate password for enhanced security:\n'{0}'", error.GetText());
  }
  ShowWaiting(false);
}

void PageEnhancedSecurityMode::ShowWaiting(bool waiting) {
  validating_->SetVisible(waiting);
  Relayout();
  Redraw();
}

bool PageEnhancedSecurityMode::OnCommand(std::uint32_t id, bool flag) {
  if (id == kEnhancedSecuritySkipCommand) setting_.Stop();
  if (id != kEnhancedSecurityDoneCommand) return NavigationWizardPage::OnCommand(id, flag);
  if (passwordSet_) return false;
  // Enter reaches here even while Done is disabled (and while a request runs).
  if (!Frame().GetButton(kEnhancedSecurityDoneCommand)->IsEnabled()) return true;
  SetPassword();
  return true;
}

void PageEnhancedSecurityMode::ShowSetting(bool setting) {
  Frame().SetButtonEnabled(kEnhancedSecurityDoneCommand, !setting);
  password_->SetEnabled(!setting);
  ShowWaiting(setting);
}

void PageEnhancedSecurityMode::SetPassword() {
  ShowSetting(true);
  setting_.Start(MakeCallOperation("SetPasswordOperation",
                                   [client = client_.get(), password = Common::Trim(password_->GetEditText())] {
                                     client->SetPassword(password);
                                   }));
}

void PageEnhancedSecurityMode::SetPasswordEnded(CheckOutcome outcome, const Common::Error& error) {
  if (outcome == CheckOutcome::kPassed) {
    ShowWaiting(false);
    passwordSet_ = true;
    SendCommand(kEnhancedSecurityDoneCommand, false);
    return;
  }
  if (outcome == CheckOutcome::kFailed)
    Logging::LogFormatted(nullptr, "Failed to set password for enhanced security:\n'{0}'", error.GetText());
  ShowSetting(false);
}

}  // namespace OrvaInstaller
