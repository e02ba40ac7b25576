#pragma once

// The unattended installation: runs the product's seven steps
// (CreateUnattendedSteps), each list through a ConsoleOperationSequence over
// the wizard's operation callback; the first error ends the run and its code
// is the exit code. With "report-file" one FileReport records progress and
// outcome; otherwise only the log does.

#include <memory>

#include "app/console/console_wizard_base.h"
#include "app/console/unattended_run.h"
#include "installer/framework/operations/operation_callback.h"
#include "installer/framework/operations/progress_callback.h"
#include "logging/record/caller_location.h"

namespace OrvaInstaller {

class InstallationConsoleWizard : public ConsoleWizardBase {
 public:
  // Raises the report file's error when "report-file" names a file that
  // cannot be opened, and 0x624E20 when an input is empty.
  explicit InstallationConsoleWizard(UnattendedRunInputs inputs);

  // Each step opens with its trace line, which carries the step's own
  // source location.
  std::uint32_t Run() override;
  void Initialize() override;
  void CheckLaunchConditions() override;
  void Prepare() override;
  void CheckCommandLineOptions() override;
  // The product's trace line, the common tuning whole (its own trace line
  // and list), then the product's list.
  void Tune() override;
  void CheckInstallationOpportunity() override;
  void Install() override;

 private:
  // Writes the step's trace line with the caller's location, then runs the
  // step's operations in order; raises the error of the first that fails. A
  // checking step with issues reports its error to the callback and raises
  // it.
  void RunStep(const UnattendedStep& step, Logging::CallerLocation where = Logging::CallerLocation::current());
  // The same without the step's trace line.
  void RunOperations(const UnattendedStep& step);

  UnattendedRunInputs inputs_;
  std::shared_ptr<OperationCallback> operationCallback_;
  std::shared_ptr<EnterpriseInstaller::ProgressCallback> progressCallback_;
  UnattendedSteps steps_;
};

}  // namespace OrvaInstaller
