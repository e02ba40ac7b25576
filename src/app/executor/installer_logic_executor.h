#pragma once

// The product's GUI steps: which operations make up each step of the wizard,
// in which order, over the same inputs as the unattended run (the logic, the
// cloud's registration management, the command line). The option issues of
// the initialisation go to the consumer given here, which the wizard reads
// when the preparation ends.

#include <memory>
#include <string>

#include "app/console/unattended_run.h"
#include "app/option_checks/check.h"
#include "installer/framework/executor/installer_logic_executor_base.h"

namespace OrvaInstaller {

struct ExecutorInputs {
  UnattendedRunInputs run;
  // Receives the issues of the command-line verification.
  std::shared_ptr<EnterpriseInstaller::IssueConsumer> optionIssues;
  // The name of the RunOnce value of a reboot-and-continue (the wizard's title).
  std::wstring runOnceName;
};

class InstallerLogicExecutor : public InstallerLogicExecutorBase {
 public:
  // An empty input raises 0x624E20.
  explicit InstallerLogicExecutor(ExecutorInputs inputs);

  void InitializeInstallation(OperationCallback* callback, Progress* progress, Retry retry) override;
  void CheckInternetConnection(OperationCallback* callback, Retry retry) override;
  void CheckWmiService(OperationCallback* callback, Retry retry) override;
  void PrepareInstallation(OperationCallback* callback, Consumer issues) override;
  void PrepareMstGeneration(OperationCallback* callback) override;
  void PrepareInstallationFiles(Progress* progress, OperationCallback* callback) override;
  void InstallPrerequisites(Progress* progress, OperationCallback* callback) override;
  void Install(Progress* progress, OperationCallback* callback,
               std::shared_ptr<EnterpriseInstaller::Msi::MessagesCallback> messages,
               std::shared_ptr<EnterpriseInstaller::Msi::CancelHandler> cancelHandler) override;
  void GenerateMst(Progress* progress, OperationCallback* callback) override;
  void RebootToContinue(OperationCallback* callback) override;

 protected:
  void AddMstOperations(EnterpriseInstaller::OperationList& operations) override;
  void AddProductOperations(EnterpriseInstaller::OperationList& operations) override;

 private:
  ExecutorInputs in_;
};

}  // namespace OrvaInstaller
