#pragma once

#include <memory>
#include <string>

#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

// True only when HKLM "Software\Quorbel\Keepmere\Settings" holds the DWORD
// "HttpProxyUseForInternalCommunications" equal to 1. Never throws.
bool ReadHttpProxyUseForInternalCommunications();

// Turns proxy mode "system" of the unit "httpProxy" into the proxy this
// machine uses: the product's own proxy settings, else the system's (for
// which internal communications always use the proxy), else mode "none".
// Any other mode, or no unit, is left alone ("Skipped.").
class ResolveHttpProxyOperation : public EnterpriseInstaller::Operation {
 public:
  // A null logic is an internal error (0x624E20).
  explicit ResolveHttpProxyOperation(std::shared_ptr<InstallerLogicBase> logic);

  std::string GetName() override { return "ResolveHttpProxyOperation"; }
  // A property missing from an existing unit raises 0x624E81.
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
};

}  // namespace OrvaInstaller
