#include "installer/framework/executor/installer_logic_executor_base.h"

#include "installer/framework/launch/check_launch_conditions_operation.h"

namespace OrvaInstaller {

InstallerLogicExecutorBase::InstallerLogicExecutorBase(std::shared_ptr<InstallerLogicBase> logic)
    : logic_(std::move(logic)) {}

InstallerLogicExecutorBase::~InstallerLogicExecutorBase() = default;

void InstallerLogicExecutorBase::Suspend() {
  if (launcher_) launcher_->Suspend();
}

void InstallerLogicExecutorBase::Resume() {
  if (launcher_) launcher_->Resume();
}

void InstallerLogicExecutorBase::Cancel() {
  if (launcher_) launcher_->Cancel();
}

void InstallerLogicExecutorBase::Stop() { launcher_.reset(); }

void InstallerLogicExecutorBase::CheckLaunchConditions(OperationCallback* callback, Consumer issues) {
  StartStep(callback, {std::make_shared<CheckLaunchConditionsOperation>(std::move(issues))});
}

void InstallerLogicExecutorBase::StartStep(OperationCallback* callback, EnterpriseInstaller::OperationList operations) {
  auto launcher = std::make_unique<OperationLauncher>(callback);
  launcher_ = std::move(launcher);  // the replaced launcher cancels and waits for its batch
  for (EnterpriseInstaller::OperationPtr& operation : operations) launcher_->Add(std::move(operation));
  launcher_->Start();
}

}  // namespace OrvaInstaller
