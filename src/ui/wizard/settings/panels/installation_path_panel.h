#pragma once
#include "ui/wizard/settings/panels/panel_traits_base.h"

// The installation folder block, shown only while nothing of the product is
// installed: the folder and, after a computation that found enough space,
// "More than N required on X:" for the first two drives, N what the
// installation leaves there; in error ("Not enough space") when the last
// computation found too little, never in MST mode.
namespace OrvaInstaller {

class PanelInstallationPath : public PanelTraitsBase {
 public:
  using PanelTraitsBase::PanelTraitsBase;
  std::wstring GetTitle() override;
  std::wstring GetValueText() override;
  std::wstring GetErrorText() override;
  bool HasError() override;
  bool IsShown() override;
};

}  // namespace OrvaInstaller
