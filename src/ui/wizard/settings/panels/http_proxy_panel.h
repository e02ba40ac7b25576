#pragma once
#include "ui/wizard/settings/panels/panel_traits_base.h"

// The HTTP proxy block: "host:port" or "Disabled"; in error with the text of
// the last proxy check's error while one is kept; shown when the agent core
// or a management server is to be installed.
namespace OrvaInstaller {

class PanelHttpProxySettings : public PanelTraitsBase {
 public:
  using PanelTraitsBase::PanelTraitsBase;
  std::wstring GetTitle() override;
  std::wstring GetValueText() override;
  std::wstring GetErrorText() override;
  bool HasError() override;
  bool IsShown() override;
};

}  // namespace OrvaInstaller
