#pragma once

// The unattended installation: each step runs its list of operations through
// a ConsoleOperationSequence over the wizard's operation callback; the first
// error ends the run and its code is the exit code. With "report-file" one
// FileReport records progress and outcome; otherwise only the log does.

#include <memory>
#include <string>

#include "app/console/console_wizard_base.h"
#include "installer/domain/retry/query_retry.h"
#include "installer/framework/logic/installer_logic.h"
#include "installer/framework/operations/operation.h"
#include "installer/framework/operations/operation_callback.h"
#include "installer/framework/operations/progress_callback.h"

namespace OrvaInstaller {

class InstallationConsoleWizard : public ConsoleWizardBase {
 public:
  // Raises the report file's error when "report-file" names a file that
  // cannot be opened.
  explicit InstallationConsoleWizard(InstallerLogicPtr logic);

  std::uint32_t Run() override;
  void Initialize() override;
  void CheckLaunchConditions() override;
  void Prepare() override;
  void CheckCommandLineOptions() override;
  void Tune() override;
  void CheckInstallationOpportunity() override;
  void Install() override;

 protected:
  // Runs the operations in order; raises the error of the first that fails.
  void RunOperations(const EnterpriseInstaller::OperationList& operations);
  // Ends a checking step: with a non-zero count, reports the error made of
  // the code and catalog text to the callback and raises it.
  void FailWhenCounted(std::uint32_t count, std::uint32_t code, const wchar_t* text);
  // The installation files' resolution and the three operations after it.
  void RunInitialize(EnterpriseInstaller::OperationPtr resolveFiles);
  // The resolution of the installation files from the options, the saved
  // configuration or the web.
  EnterpriseInstaller::OperationPtr CreateResolveInstallationFilesOperation();
  // 10 attempts, 1 s apart.
  static std::shared_ptr<EnterpriseInstaller::QueryRetry> CreateRetryPolicy();

  const InstallerLogicPtr& Logic() const { return logic_; }
  EnterpriseInstaller::ProgressCallback* Progress() const { return progressCallback_.get(); }

 private:
  InstallerLogicPtr logic_;
  std::shared_ptr<OperationCallback> operationCallback_;
  std::shared_ptr<EnterpriseInstaller::ProgressCallback> progressCallback_;
};

}  // namespace OrvaInstaller
