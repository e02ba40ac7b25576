#pragma once

// The initial selection of components, before the user or the command-line
// checks see it.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "installer/domain/specification/specification.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

// Selects every component that is installed on the machine.
class SelectInstalledComponentsOperation : public EnterpriseInstaller::Operation {
 public:
  // A null logic is an internal error (0x624E20).
  explicit SelectInstalledComponentsOperation(std::shared_ptr<InstallerLogicBase> logic);

  std::string GetName() override { return "SelectInstalledComponentsOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
};

// Deselects installed components that this installer no longer supports.
class DeselectUnsupportedComponentsOperation : public EnterpriseInstaller::Operation {
 public:
  // A null logic is an internal error (0x624E20).
  explicit DeselectUnsupportedComponentsOperation(std::shared_ptr<InstallerLogicBase> logic);

  std::string GetName() override { return "DeselectUnsupportedComponentsOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
};

// Applies "components.add" and "components.remove" of the unit
// "intermediateSettings" (ids or group names separated by ","), unless the run
// continues a saved installation; when neither applied, selects the product's
// default components.
class SelectComponentsOperation : public EnterpriseInstaller::Operation {
 public:
  // A null logic is an internal error (0x624E20).
  explicit SelectComponentsOperation(std::shared_ptr<InstallerLogicBase> logic);

  std::string GetName() override { return "SelectComponentsOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

  // Selects (or deselects) the named units in ascending id order, a group
  // name standing for its members; unknown ids are skipped.
  void SelectByIds(const EnterpriseInstaller::SpecificationPtr& specification, const std::vector<std::wstring>& names,
                   bool select);

 private:
  void LoadGroups(const EnterpriseInstaller::Specification& specification);
  bool ApplyCommandLine(const EnterpriseInstaller::SpecificationPtr& specification);

  std::shared_ptr<InstallerLogicBase> logic_;
  std::map<std::wstring, std::vector<std::wstring>> groups_;
};

}  // namespace OrvaInstaller
