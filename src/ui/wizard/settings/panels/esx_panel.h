#pragma once
#include "ui/wizard/settings/panels/panel_traits_base.h"

// The vCenter or ESXi host block: shown while the ESX agent is to be
// installed, in error ("Required") until host, user and password are all
// given; its value is the host.
namespace OrvaInstaller {

class PanelESX : public PanelTraitsBase {
 public:
  using PanelTraitsBase::PanelTraitsBase;
  std::wstring GetTitle() override;
  std::wstring GetValueText() override;
  std::wstring GetErrorText() override { return RequiredText(); }
  bool HasError() override;
  bool IsShown() override;
};

}  // namespace OrvaInstaller
