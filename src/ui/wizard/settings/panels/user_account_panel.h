#pragma once
#include <string>

#include "ui/wizard/settings/panels/panel_traits_base.h"

// The logon account block of one component's services, in two kinds: 0 for
// the ordinary logon page, 1 for the page of domain controllers and Hyper-V
// cluster nodes; only the kind the machine needs is ever shown.
//
// The value is the account's login, or for the system account and a new
// account "Use service user accounts" and "Create a new account (name)" in
// kind 0 and nothing in kind 1, where those two are errors ("Required"). A
// custom account is in error when the component will be installed afterwards
// and its login is empty, or its password is empty and one is required. The
// block is shown when the component is to be installed, and for a component
// that stays installed only while its custom account lacks a value.
namespace OrvaInstaller {

class PanelUserAccount : public PanelTraitsBase {
 public:
  static constexpr int kOrdinaryKind = 0;
  static constexpr int kDomainControllerKind = 1;

  PanelUserAccount(std::shared_ptr<InstallerLogicBase> logic, WizardPage* page, int kind, std::wstring componentId,
                   std::wstring title, std::wstring newAccountName)
      : PanelTraitsBase(std::move(logic), page),
        kind_(kind),
        componentId_(std::move(componentId)),
        title_(std::move(title)),
        newAccountName_(std::move(newAccountName)) {}

  std::wstring GetTitle() override { return title_; }
  std::wstring GetValueText() override;
  std::wstring GetErrorText() override { return RequiredText(); }
  bool HasError() override;
  bool IsShown() override;

 private:
  // A custom account without the values it needs.
  bool LacksCredentials() const;

  int kind_;
  std::wstring componentId_;
  std::wstring title_;
  std::wstring newAccountName_;
};

}  // namespace OrvaInstaller
