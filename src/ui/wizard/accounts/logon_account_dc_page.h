#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "installer/framework/accounts/account.h"
#include "installer/framework/accounts/service_credentials_check.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/settings/machine_type.h"
#include "ui/widgets/label.h"
#include "ui/wizard/accounts/select_user_account_panel.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/pages/navigation_frame.h"

// The logon-account page of domain controllers and Hyper-V cluster nodes,
// where the services must run under an existing domain account: only the
// account chooser, under a warning that says what this machine needs. Done
// (kSettingsAcceptedCommand) checks the account as the ordinary page does and
// stores it as the custom account; a refusal keeps the page with the reason
// in red. For an upgrade of the component only the password may change. A
// service-account setting the component's unit lacks is named in red, on
// Show or on Done, and the page stays. UI thread only.
namespace OrvaInstaller {

// The warning for this machine: the password text for an upgrade, else the
// first that fits of read-only controller, controller and cluster node,
// controller, cluster node and domain member; empty for any other machine.
std::wstring ChooseLogonAccountWarning(MachineType& machine, bool upgrade);

class PageLogonAccountDC : public NavigationWizardPage {
 public:
  PageLogonAccountDC(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic,
                     std::shared_ptr<AdministratorRequiredCallback> query, std::wstring componentId);

  void Show() override;
  void Hide() override;
  bool OnCommand(std::uint32_t id, bool flag) override;

  void OnShow() override;
  void OnEditChange(std::uint32_t id) override;

  // Whether the page may go on with these credentials; shows why not.
  bool CheckAccount(const Credentials& credentials);
  IssuePanel* GetWarning() const { return warning_; }

 private:
  void UpdateDoneButton();

  PanelSelectUserAccount* chooser_ = nullptr;
  WTLWidgets::Label* errorLine_ = nullptr;
  IssuePanel* warning_ = nullptr;
  std::shared_ptr<InstallerLogicBase> logic_;
  std::shared_ptr<AdministratorRequiredCallback> query_;
  std::wstring componentId_;
};

}  // namespace OrvaInstaller
