/*
 * Runs one step at a time through a launcher, with a stop source belonging to that step. StartStep
 * wraps the operations with the step's token and replaces the launcher; Stop parks the launcher in
 * a list, where WaitForStoppedSteps destroys it.
 */
#include "installer/framework/executor/installer_logic_executor_base.h"

#include "installer/framework/launch/check_launch_conditions_operation.h"
#include "installer/framework/operations/stoppable_operation.h"

namespace OrvaInstaller {

InstallerLogicExecutorBase::InstallerLogicExecutorBase(std::shared_ptr<InstallerLogicBase> logic)
    : logic_(std::move(logic)) {}

// Stop comes first because it moves a running launcher into the list that the wait then empties.
InstallerLogicExecutorBase::~InstallerLogicExecutorBase() {
  Stop();
  WaitForStoppedSteps();
}

void InstallerLogicExecutorBase::Suspend() {
  if (launcher_) launcher_->Suspend();
}

void InstallerLogicExecutorBase::Resume() {
  if (launcher_) launcher_->Resume();
}

void InstallerLogicExecutorBase::Cancel() {
  if (launcher_) launcher_->Cancel();
}

void InstallerLogicExecutorBase::Stop() {
  if (!launcher_) return;
  stop_.request_stop();
  launcher_->Stop();
  // The move leaves launcher_ null, so later Suspend, Resume, Cancel and Stop calls do nothing
  // until another step starts.
  stopped_.push_back(std::move(launcher_));
}

void InstallerLogicExecutorBase::WaitForStoppedSteps() { stopped_.clear(); }

void InstallerLogicExecutorBase::CheckLaunchConditions(OperationCallback* callback, Consumer issues) {
  StartStep(callback, {std::make_shared<CheckLaunchConditionsOperation>(std::move(issues))});
}

// Nothing changes until the new step is made: a null operation raises first.
void InstallerLogicExecutorBase::StartStep(OperationCallback* callback, EnterpriseInstaller::OperationList operations) {
  std::stop_source stop;
  for (EnterpriseInstaller::OperationPtr& operation : operations) {
    operation = std::make_shared<StoppableOperation>(std::move(operation), stop.get_token());
  }
  auto launcher = std::make_unique<OperationLauncher>(callback);
  // The old token must stop before the launcher is replaced, since the replacement waits for the
  // old batch, whose client calls would otherwise run their full course.
  stop_.request_stop();
  WaitForStoppedSteps();
  launcher_ = std::move(launcher);  // the replaced launcher cancels and waits for its batch
  stop_ = std::move(stop);
  for (EnterpriseInstaller::OperationPtr& operation : operations) launcher_->Add(std::move(operation));
  launcher_->Start();
}

}  // namespace OrvaInstaller
