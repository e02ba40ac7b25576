#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "cloud/settings/enhanced_security_api.h"
#include "ui/widgets/edit/hint_edit_box_widget.h"
#include "ui/widgets/forms/password_complexity_meter.h"
#include "ui/widgets/forms/validation_label.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/pages/navigation_frame.h"

// The page after a registration into an account that allows encrypted
// backups only: the user sets the local encryption password.
//
// Every change of the password box's text asks the local management service
// to validate the text (trimmed of ASCII blanks), synchronously: the answer
// enables Done exactly when the password is valid, sets the strength meter
// and marks the four character-class rows. A failed validation is logged and
// disables Done; the meter and rows keep their last state. Done sets the
// password and lets its command (kEnhancedSecurityDoneCommand) travel on to
// the wizard; a failure to set it is logged and keeps the page with Done
// enabled. Skip (kEnhancedSecuritySkipCommand) goes on at once. Nothing typed
// is ever logged. UI thread only.
namespace OrvaInstaller {

class PageEnhancedSecurityMode : public NavigationWizardPage {
 public:
  // The client is made here, once, by the factory.
  explicit PageEnhancedSecurityMode(WTLWidgets::Object* parent,
                                    const EnhancedSecurity::EnhancedSecurityApiFactory& clients =
                                        &EnhancedSecurity::CreateEnhancedSecurityApi);

  void Show() override;
  bool OnCommand(std::uint32_t id, bool flag) override;

  void OnEditChange(std::uint32_t id) override;

  // The rows in the order upper case, lower case, digits, special characters.
  enum Rule { kUpperCaseRule = 0, kLowerCaseRule, kDigitsRule, kSpecialRule, kRuleCount };

  WTLWidgets::HintEditBoxWidget* GetPasswordBox() const { return password_; }
  PasswordComplexityMeter* GetMeter() const { return meter_; }
  // Whether the row shows the valid look.
  bool IsRuleMet(Rule rule) const { return met_[rule]; }

 private:
  void SetRule(Rule rule, bool met);

  std::unique_ptr<EnhancedSecurity::EnhancedSecurityApi> client_;
  WTLWidgets::HintEditBoxWidget* password_ = nullptr;
  PasswordComplexityMeter* meter_ = nullptr;
  WTLWidgets::ValidationLabel* rules_[kRuleCount] = {};
  bool met_[kRuleCount] = {};
  // The box's text at the last validation; the box starts empty.
  std::wstring validatedText_;
};

}  // namespace OrvaInstaller
