#pragma once

// The two settings the transform service set needs of its own before
// transforms are written: where the packages and transforms go, and no
// proxy where this machine's system proxy was chosen (the machine that later
// installs has its own). Each runs on the transform set for the time of its
// Execute and switches back on every exit, so the local set stays untouched.

#include <memory>
#include <string>

#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

// An empty "settings.cacheDirectory" of the unit "installationFiles"
// becomes the folder of the program's own file; a folder already chosen
// stays. Logs "cache directory: '{0}'.". A missing unit raises 0x624E82, a
// missing property 0x624E81.
class MstResolveCacheDirectoryOperation : public EnterpriseInstaller::Operation {
 public:
  // A null logic is an internal error (0x624E20).
  explicit MstResolveCacheDirectoryOperation(std::shared_ptr<InstallerLogicBase> logic);

  std::string GetName() override { return "MstResolveCacheDirectoryOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
};

// The proxy mode "system" (exactly) of the unit "httpProxy" becomes "none"
// with address, login and password emptied; other modes stay. No unit, no
// change; nothing is logged.
class MstResolveHttpProxyOperation : public EnterpriseInstaller::Operation {
 public:
  // A null logic is an internal error (0x624E20).
  explicit MstResolveHttpProxyOperation(std::shared_ptr<InstallerLogicBase> logic);

  std::string GetName() override { return "MstResolveHttpProxyOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
};

}  // namespace OrvaInstaller
