#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "cloud/settings/cloud_vesk_managements.h"
#include "cloud/tls/installer_tls.h"
#include "core/i18n/catalog.h"
#include "installer/framework/command_line/cmd_logic.h"
#include "installer/framework/logic/installer_logic.h"
#include "ui/widgets/buttons/labelled_check_box.h"
#include "ui/widgets/edit/hint_edit_box_widget.h"
#include "ui/widgets/label.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/pages/background_check.h"
#include "ui/wizard/pages/infinite_progress_page.h"
#include "ui/wizard/pages/navigation_frame.h"

// "Registration settings": how the machine registers with the management
// server (console sign-in, a server user's credentials, a registration token,
// or, only while a transform is generated, not at all) and the values that
// way needs. Show reads the registration settings and keeps them for Back
// (kBackCommand), which writes them back. Done (kSettingsDoneCommand) writes
// the chosen way; while a transform is generated it goes on at once
// (kSettingsAcceptedCommand), otherwise the registration check runs on a
// worker behind the progress page "Connecting to the management server" and
// only its success goes on; a failure shows its text in red (a cancellation
// shows nothing). The server address boxes show only in a service mode,
// opened once per run by typing the service access code as both user name and
// password. UI thread only.
namespace OrvaInstaller {

class PageRegistrationSettings : public NavigationWizardPage {
 public:
  // The check asks the account server through `managements` (the logic's
  // registration management typed), with the command line's TLS options and
  // the CA bundle (empty: the logic's).
  PageRegistrationSettings(WTLWidgets::Object* parent, InstallerLogicPtr logic,
                           std::shared_ptr<CloudVeskManagements> managements, std::shared_ptr<CmdLogic> options,
                           CaBundleSource caBundle = {});

  void Show() override;
  bool OnCommand(std::uint32_t id, bool flag) override;

  void OnShow() override;
  void OnEditChange(std::uint32_t id) override;

  PageInfiniteProgress* GetProgressPage() const { return progress_; }
  bool IsChecking() const { return check_->IsRunning(); }
  BackgroundCheck& GetCheck() { return *check_; }

 private:
  struct SavedSettings {
    RegistrationMode mode = kRegistrationSkip;
    std::string address;
    std::string dcAddress;
    Credentials credentials;
    std::string token;
    Common::Error validationError;
  };

  std::shared_ptr<CloudVeskManagement> Management() const;
  WTLWidgets::HintEditBoxWidget* AddBox(WTLWidgets::Object* row, std::uint32_t controlId, Common::MessageKey hint,
                                        std::int32_t width, bool password);
  void SelectMode(std::int32_t mode);
  void UpdateDoneButton();
  bool Filled(std::uint32_t controlId) const;
  void Submit();
  void OpenServiceMode();
  void RestoreSavedSettings();
  void OnCheckEnded(CheckOutcome outcome, const Common::Error& error);

  InstallerLogicPtr logic_;
  std::shared_ptr<CloudVeskManagements> managements_;
  std::shared_ptr<CmdLogic> options_;
  CaBundleSource caBundle_;
  std::shared_ptr<WTLWidgets::RadioButtonGroup> group_;
  WTLWidgets::LabelledRadioButton* console_ = nullptr;
  WTLWidgets::LabelledRadioButton* credentials_ = nullptr;
  WTLWidgets::LabelledRadioButton* token_ = nullptr;
  WTLWidgets::LabelledRadioButton* skip_ = nullptr;
  WTLWidgets::ObjectVerticalPacker* consoleRow_ = nullptr;
  WTLWidgets::ObjectVerticalPacker* credentialsRow_ = nullptr;
  WTLWidgets::ObjectVerticalPacker* tokenRow_ = nullptr;
  WTLWidgets::Label* errorLabel_ = nullptr;
  PageInfiniteProgress* progress_ = nullptr;
  bool serviceModeOpen_ = false;
  SavedSettings saved_;
  std::unique_ptr<BackgroundCheck> check_;  // last: it goes first
};

}  // namespace OrvaInstaller
