#pragma once

// Runs the launch-condition inspectors (Windows version, administrator
// rights, Windows Installer version, another installation in progress) until
// the first that reports an error, handing every issue to the consumer. The
// issues are the caller's to judge: the operation itself succeeds.

#include <memory>

#include "installer/domain/inspection/message.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

class CheckLaunchConditionsOperation : public EnterpriseInstaller::Operation {
 public:
  explicit CheckLaunchConditionsOperation(std::shared_ptr<EnterpriseInstaller::MessageConsumer> consumer);

  std::string GetName() override { return "CheckLaunchConditionsOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<EnterpriseInstaller::MessageConsumer> consumer_;
};

}  // namespace OrvaInstaller
