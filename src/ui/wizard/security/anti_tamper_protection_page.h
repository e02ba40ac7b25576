#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "cloud/protection/check_anti_tamper_protection_operation.h"
#include "core/error/error.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "ui/widgets/edit/hint_edit_box_widget.h"
#include "ui/widgets/label.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/pages/background_check.h"
#include "ui/wizard/pages/navigation_frame.h"
#include "ui/wizard/security/connecting_row.h"

// "Password required": the uninstall password of an installed agent that is
// protected against removal, which the installer needs before it may change
// that agent.
//
// Show puts the stored password into the box and keeps the stored password
// and check error as a snapshot. Next (kSettingsDoneCommand), enabled only
// while the box holds text, stores the text as typed, clears the check error
// and checks it with the agent's protection service on a worker, while every
// bar button is disabled and "Connecting..." shows. A check that passes
// stores the text again and sends kAntiTamperAcceptedCommand to the wizard; a
// failed one shows the error's text under the box in red, and a failed or
// cancelled one makes the page editable again. A change of the text hides the
// error line. Back (kBackCommand) writes the snapshot back and lets the
// wizard go back. The password is never logged. UI thread only; the outcome
// arrives through the launcher's relay window.
namespace OrvaInstaller {

class PageAntiTamperProtection : public NavigationWizardPage {
 public:
  PageAntiTamperProtection(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic,
                           ProtectionClientFactory clients = &AntiTamperProtection::CreateClient);

  void Show() override;
  void Hide() override;
  bool OnCommand(std::uint32_t id, bool flag) override;

  void OnShow() override;
  void OnEditChange(std::uint32_t id) override;

  WTLWidgets::HintEditBoxWidget* GetPasswordBox() const { return password_; }
  WTLWidgets::Label* GetErrorLine() const { return errorLine_; }
  ConnectingRow* GetConnectingRow() const { return connecting_; }
  bool IsChecking() const { return check_->IsRunning(); }
  BackgroundCheck& GetCheck() { return *check_; }

 private:
  // What Back restores.
  struct Snapshot {
    std::wstring password;
    Common::Error checkError;
  };

  void StartCheck();
  void OnCheckEnded(CheckOutcome outcome, const Common::Error& error);
  void UpdateNextButton();

  std::shared_ptr<InstallerLogicBase> logic_;
  ProtectionClientFactory clients_;
  WTLWidgets::HintEditBoxWidget* password_ = nullptr;
  WTLWidgets::Label* errorLine_ = nullptr;
  ConnectingRow* connecting_ = nullptr;
  Snapshot snapshot_;
  std::unique_ptr<BackgroundCheck> check_;  // last: it goes first
};

}  // namespace OrvaInstaller
