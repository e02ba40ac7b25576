#pragma once
#include <functional>
#include <memory>
#include <string>

#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

class InstallerLogicBase;

// Marks every installable component that the program does not carry
// ("embedded-components" of its resource list) as external: "external" = "1"
// and the check "INTERNET_CONNECTION" added to its disabling checks. Without
// that entry, or with it empty (a pure web or a full installer), nothing is
// marked.
class MarkExternalComponentsOperation : public EnterpriseInstaller::Operation {
 public:
  // The reader of "embedded-components"; raises Common::Error when missing.
  using EmbeddedComponentsReader = std::function<std::wstring()>;

  explicit MarkExternalComponentsOperation(std::shared_ptr<InstallerLogicBase> logic);
  MarkExternalComponentsOperation(std::shared_ptr<InstallerLogicBase> logic, EmbeddedComponentsReader reader);

  std::string GetName() override { return "MarkExternalComponentsOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
  EmbeddedComponentsReader reader_;
};

}  // namespace OrvaInstaller
