#pragma once
#include <memory>

#include "installer/framework/logic/installer_logic_base.h"
#include "ui/widgets/forms/settings_panel.h"

// What every summary block of the installer's own settings shares: the
// installer logic it reads the setting through on every question (nothing is
// kept), and the page its link opens; the setting can always be changed.
namespace OrvaInstaller {

class PanelTraitsBase : public SettingsPanelTraits {
 public:
  PanelTraitsBase(std::shared_ptr<InstallerLogicBase> logic, WizardPage* page)
      : logic_(std::move(logic)), page_(page) {}
  bool IsChangeable() override { return true; }
  WizardPage* GetPage() override { return page_; }

 protected:
  InstallerLogicBase& Logic() const { return *logic_; }

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
  WizardPage* page_;
};

// The catalog's "Required", the error text of the blocks that only say that a
// value is missing.
std::wstring RequiredText();

}  // namespace OrvaInstaller
