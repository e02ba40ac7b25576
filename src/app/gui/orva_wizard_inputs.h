#pragma once

// What the product's wizard runs over, made from the same inputs as the
// unattended run: the logic with the cloud's registration management, the
// GUI executor of the steps, the command line as the flow reads it, the
// window's texts from the preset and the help page's records.

#include <functional>
#include <memory>

#include "app/command_line/options_processor.h"
#include "app/executor/installer_logic_executor.h"
#include "ui/wizard/product/orva_wizard.h"

namespace OrvaInstaller {

using ExecutorMaker = std::function<std::shared_ptr<InstallerLogicExecutorBase>(ExecutorInputs)>;

// A null processor raises 0x624E20. The executor is the product's unless a
// maker is given.
OrvaWizardInputs CreateOrvaWizardInputs(std::shared_ptr<OptionsProcessor> processor,
                                        const ExecutorMaker& makeExecutor = {});

}  // namespace OrvaInstaller
