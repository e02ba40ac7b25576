/*
 * Runs the unattended installation as a fixed series of steps and turns its outcome into an exit
 * code. The constructor picks the callbacks and has the steps built; Run then goes through them,
 * and each step's operations pass through RunOperations into a fresh ConsoleOperationSequence.
 * Failures travel as Common::Error up to Run, which logs them, prints them and returns their code.
 */
#include "app/console/installation_console_wizard.h"

#include <cstdio>

#include "app/console/run_cancellation.h"
#include "app/console/run_failure_line.h"
#include "core/strings/text_conversion.h"
#include "installer/framework/operations/console_operation_sequence.h"
#include "installer/framework/report/file_report.h"
#include "logging/record/log.h"

namespace OrvaInstaller {

InstallationConsoleWizard::InstallationConsoleWizard(UnattendedRunInputs inputs) : inputs_(std::move(inputs)) {
  // The processor may still be null here, because the inputs are checked only by
  // CreateUnattendedSteps below.
  if (inputs_.processor && inputs_.processor->HasOption("report-file")) {
    // One object serves as both callbacks, so progress and outcome go to the same report.
    auto report = std::make_shared<FileReport>(inputs_.processor->GetOption("report-file"));
    operationCallback_ = report;
    progressCallback_ = report;
  } else {
    operationCallback_ = std::make_shared<NullOperationCallback>();
    progressCallback_ = std::make_shared<EnterpriseInstaller::NullProgressCallback>();
  }
  // The steps keep the address of the progress callback. It is a member declared before steps_, so
  // it is destroyed after them.
  steps_ = CreateUnattendedSteps(inputs_, *progressCallback_);
}

std::uint32_t InstallationConsoleWizard::Run() {
  try {
    // Must come before the help test: the last operation of this step adds the settings options to
    // the processor, and the help text is taken from there.
    Initialize();
    if (inputs_.processor->HasOption("help")) {
      const std::string help = Common::WideToUtf8String(inputs_.processor->GetHelpText());
      Logging::LogString(Logging::INFORMATION, nullptr, help);
      std::fputs(help.c_str(), stdout);
      std::fflush(stdout);
      return 0;
    }
    CheckLaunchConditions();
    Prepare();
    CheckCommandLineOptions();
    Tune();
    CheckInstallationOpportunity();
    Install();
    return 0;
  } catch (const Common::Error& error) {
    Logging::LogError(nullptr, error);
    SayRunFailure(error);
    // Only Common::Error becomes an exit code; other exceptions leave Run.
    return error.GetCode();
  }
}

void InstallationConsoleWizard::Initialize() { RunStep(steps_.initialize); }

void InstallationConsoleWizard::CheckLaunchConditions() { RunStep(steps_.checkLaunchConditions); }

void InstallationConsoleWizard::Prepare() { RunStep(steps_.prepare); }

void InstallationConsoleWizard::CheckCommandLineOptions() { RunStep(steps_.checkCommandLineOptions); }

void InstallationConsoleWizard::Tune() {
  Logging::LogString(Logging::DEBUG_TRACE, nullptr, steps_.productTune.trace);
  RunStep(steps_.tune);
  RunOperations(steps_.productTune);
}

void InstallationConsoleWizard::CheckInstallationOpportunity() { RunStep(steps_.checkInstallationOpportunity); }

void InstallationConsoleWizard::Install() { RunStep(steps_.install); }

// The default argument is evaluated at the call, so the trace line carries the location of the
// calling step and not of this method.
void InstallationConsoleWizard::RunStep(const UnattendedStep& step, Logging::CallerLocation where) {
  Logging::LogString(Logging::DEBUG_TRACE, nullptr, step.trace, where);
  RunOperations(step);
}

void InstallationConsoleWizard::RunOperations(const UnattendedStep& step) {
  ConsoleOperationSequence sequence(operationCallback_.get());
  // The list is made only now, so it sees what earlier steps have left in the shared logic.
  for (const EnterpriseInstaller::OperationPtr& operation : step.operations()) {
    // The wrapper brings each operation under RunCancellation, so after a cancel the next one
    // fails before it starts.
    sequence.Add(std::make_shared<CancellableOperation>(operation));
  }
  sequence.Run();
  // The count is read after the whole list has run. A step without a count function can fail only
  // through an operation's own error.
  if (!step.issueCount || step.issueCount() == 0) return;
  const Common::Error error(COMMON_ERROR_LOCATION, step.failureCode, Common::GetLocalizedString(step.failureText));
  // No operation failed here, so the callback is told of the error before it is thrown.
  operationCallback_->OnError(error);
  throw error;
}

}  // namespace OrvaInstaller
