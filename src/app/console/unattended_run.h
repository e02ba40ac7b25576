#pragma once

// The unattended run as one function: from what the application hands it
// (the installer logic, the command line and its operations' view, the
// injected registration address) to the seven steps, each a list of
// operations in the order they run. The console wizard runs the steps; a
// step's list is made when the step begins, since later steps read what
// earlier ones resolved (the installation files, the package repository).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/command_line/options_processor.h"
#include "cloud/settings/cloud_vesk_managements.h"
#include "core/i18n/catalog.h"
#include "installer/framework/command_line/cmd_logic.h"
#include "installer/framework/logic/installer_logic.h"
#include "installer/framework/operations/operation.h"
#include "installer/framework/operations/progress_callback.h"

namespace OrvaInstaller {

struct UnattendedRunInputs {
  InstallerLogicPtr logic;
  // The cloud's registration management of the logic's service sets, typed.
  std::shared_ptr<CloudVeskManagements> registrations;
  std::shared_ptr<OptionsProcessor> processor;
  // The operations' view of the processor, made once for the run.
  std::shared_ptr<CmdLogic> options;
  // The program's injected "registration_address"; empty: none.
  std::string injectedAddress;
};

struct UnattendedStep {
  // The trace line that opens the step.
  std::string trace;
  // The step's operations, made when it begins.
  std::function<EnterpriseInstaller::OperationList()> operations;
  // A checking step counts issues while its list runs; a count above 0 ends
  // the run with this code and catalog text. Empty: not a checking step.
  std::function<std::uint32_t()> issueCount;
  std::uint32_t failureCode = 0;
  Common::MessageKey failureText = 0;
};

struct UnattendedSteps {
  UnattendedStep initialize;
  UnattendedStep checkLaunchConditions;
  UnattendedStep prepare;
  UnattendedStep checkCommandLineOptions;
  // The common tuning; the product's own follows it in the same step.
  UnattendedStep tune;
  UnattendedStep productTune;
  UnattendedStep checkInstallationOpportunity;
  UnattendedStep install;
};

// The product's steps over the inputs (none may be empty: 0x624E20). The
// progress callback is not owned and outlives the steps.
UnattendedSteps CreateUnattendedSteps(const UnattendedRunInputs& inputs,
                                      EnterpriseInstaller::ProgressCallback& progress);

}  // namespace OrvaInstaller
