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
#include "ui/wizard/security/connecting_row.h"
#include "ui/wizard/workers/worker_run.h"

// The page after a registration into an account that allows encrypted
// backups only: the user sets the local encryption password.
//
// Every change of the password box's text asks the local management service
// to validate the text (trimmed of ASCII blanks), on a worker: meanwhile Done
// is disabled and "Connecting..." turns below the rows, while the window
// keeps painting and answering (Skip and the close button too). The answer
// enables Done exactly when the password is valid, sets the strength meter
// and marks the four character-class rows. A failed validation is logged and
// disables Done; the meter and rows keep their last state. A change while a
// validation runs cuts that one short and drops its answer; the newest text
// (even one typed back to what the cut-short run asked about) is validated
// once it has ended, so only one validation runs at a time.
// Done sets the password on a worker, with the same waiting look and the box
// and Done disabled; once it is set, its command (kEnhancedSecurityDoneCommand)
// travels on to the wizard. A failure to set it is logged and keeps the page
// with Done enabled. Skip (kEnhancedSecuritySkipCommand) goes on at once, and
// cuts a set request short.
// Nothing typed is ever logged. UI thread only.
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
  // Whether a validation runs.
  bool IsValidating() const { return validation_.IsRunning(); }
  // Whether the set request runs.
  bool IsSettingPassword() const { return setting_.IsRunning(); }

 private:
  void SetRule(Rule rule, bool met);
  // "Connecting..." below the rows, shown or hidden, and the page redrawn.
  void ShowWaiting(bool waiting);
  // While the set request runs: waiting, with the box and Done disabled.
  void ShowSetting(bool setting);
  void Validate(const std::wstring& text);
  void ValidationEnded(CheckOutcome outcome, const Common::Error& error);
  void SetPassword();
  void SetPasswordEnded(CheckOutcome outcome, const Common::Error& error);

  std::unique_ptr<EnhancedSecurity::EnhancedSecurityApi> client_;
  WTLWidgets::HintEditBoxWidget* password_ = nullptr;
  PasswordComplexityMeter* meter_ = nullptr;
  WTLWidgets::ValidationLabel* rules_[kRuleCount] = {};
  ConnectingRow* validating_ = nullptr;
  bool met_[kRuleCount] = {};
  // The box's text at its last change; the box starts empty.
  std::wstring changedText_;
  // The text the running or last validation asked about, and its answer.
  std::wstring askedText_;
  std::shared_ptr<EnhancedSecurity::PasswordCheckResult> answer_;
  // Once set, Done travels on.
  bool passwordSet_ = false;
  // Last: they go first, and their workers use the client.
  WorkerRun validation_;
  WorkerRun setting_;
};

}  // namespace OrvaInstaller
