#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "installer/framework/accounts/account.h"
#include "installer/framework/accounts/service_credentials_check.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "ui/widgets/buttons/labelled_check_box.h"
#include "ui/widgets/label.h"
#include "ui/wizard/accounts/select_user_account_panel.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/pages/navigation_frame.h"

// "Service logon account": the account the component's services run under,
// stored in the component's unit as the service accounts ("system"), a new
// account ("new") or an existing account with its password ("custom"). A
// custom account is checked before it is stored (logon, administrator
// question); a refused one keeps the page open with the reason in red, and a
// declined question shows nothing. Nothing is stored before Done
// (kSettingsAcceptedCommand) succeeds; Done then goes on to the wizard. For a
// component already installed only the password of its custom account may
// change. A service-account setting the component's unit lacks is named in
// the error line, on Show or on Done, and the page stays. UI thread only: the
// check and its question run inside Done.
namespace OrvaInstaller {

class PageLogonAccount : public NavigationWizardPage {
 public:
  PageLogonAccount(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic,
                   std::shared_ptr<AdministratorRequiredCallback> query, std::wstring componentId);

  void Show() override;
  void Hide() override;
  bool OnCommand(std::uint32_t id, bool flag) override;

  void OnShow() override;
  void OnEditChange(std::uint32_t id) override;

  // Whether the page may go on with these credentials; shows why not.
  bool CheckAccount(const Credentials& credentials);

 private:
  void UpdateDoneButton();
  void FollowOption();

  WTLWidgets::LabelledRadioButton* newAccount_ = nullptr;
  WTLWidgets::LabelledRadioButton* customAccount_ = nullptr;
  WTLWidgets::LabelledRadioButton* serviceAccounts_ = nullptr;
  PanelSelectUserAccount* chooser_ = nullptr;
  WTLWidgets::Label* errorLine_ = nullptr;
  std::shared_ptr<InstallerLogicBase> logic_;
  std::shared_ptr<WTLWidgets::RadioButtonGroup> group_;
  std::shared_ptr<AdministratorRequiredCallback> query_;
  std::wstring componentId_;
};

}  // namespace OrvaInstaller
