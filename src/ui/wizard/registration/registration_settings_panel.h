#pragma once
#include <memory>
#include <string>

#include "cloud/settings/cloud_vesk_managements.h"
#include "installer/framework/logic/installer_logic.h"
#include "ui/widgets/forms/settings_panel.h"

// The summary block of the registration settings: the chosen way, "Required"
// while the way lacks a value, the last check's error, and a link to the
// registration settings page. Hidden for a script registration, for no
// registration outside transform generation, and when nothing that registers
// is to be installed.
namespace OrvaInstaller {

class PanelRegistrationSettings : public SettingsPanelTraits {
 public:
  PanelRegistrationSettings(InstallerLogicPtr logic, std::shared_ptr<CloudVeskManagements> managements,
                            WizardPage* page);

  std::wstring GetTitle() override;
  std::wstring GetValueText() override;
  std::wstring GetErrorText() override;
  bool HasError() override;
  bool IsShown() override;
  bool IsChangeable() override { return true; }
  WizardPage* GetPage() override { return page_; }

 private:
  std::shared_ptr<CloudVeskManagement> Management() const { return managements_->Current(*logic_); }

  InstallerLogicPtr logic_;
  std::shared_ptr<CloudVeskManagements> managements_;
  WizardPage* page_;
};

}  // namespace OrvaInstaller
