#pragma once
#include <memory>
#include <string>

#include "installer/domain/inspection/message.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

class InstallerLogicBase;

using IssuesConsumerPtr = std::shared_ptr<EnterpriseInstaller::MessageConsumer>;

// Runs the installation inspectors (mandatory component, restricted products,
// downgrade, the product's own, temporary folder, system update, disk space)
// and hands every issue to the consumer; whether an issue stops the run is
// the caller's decision.
class CheckInstallationOptionsOperation : public EnterpriseInstaller::Operation {
 public:
  CheckInstallationOptionsOperation(std::shared_ptr<InstallerLogicBase> logic, IssuesConsumerPtr consumer);

  std::string GetName() override { return "CheckInstallationOptionsOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
  IssuesConsumerPtr consumer_;
};

// The check after the components are chosen: does the installation change anything.
class CheckInstallationOptionsAgainOperation : public EnterpriseInstaller::Operation {
 public:
  CheckInstallationOptionsAgainOperation(std::shared_ptr<InstallerLogicBase> logic, IssuesConsumerPtr consumer);

  std::string GetName() override { return "CheckInstallationOptionsAgainOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
  IssuesConsumerPtr consumer_;
};

}  // namespace OrvaInstaller
