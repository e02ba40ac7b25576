#pragma once

#include <memory>
#include <string>

#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

// Makes a new GUID-named folder below "settings.cacheDirectory" of the unit
// "installationFiles" (empty: the temporary folder), hands it to the logic,
// which keeps it for the run, and writes its path (with a trailing separator)
// back into that property.
class ResolveCacheDirectoryOperation : public EnterpriseInstaller::Operation {
 public:
  // A null logic is an internal error (0x624E20).
  explicit ResolveCacheDirectoryOperation(std::shared_ptr<InstallerLogicBase> logic);

  std::string GetName() override { return "ResolveCacheDirectoryOperation"; }
  // A missing unit or property raises the specification's error; a folder
  // that cannot be made, the file layer's.
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
};

}  // namespace OrvaInstaller
