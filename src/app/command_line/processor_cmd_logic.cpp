/*
 * Gives the operations the processor's options in their own short form, holding the processor
 * itself rather than asking the logic for it.
 */
#include "app/command_line/processor_cmd_logic.h"

#include "core/installer/internal_error.h"

namespace OrvaInstaller {

ProcessorCmdLogic::ProcessorCmdLogic(std::shared_ptr<OptionsProcessor> processor,
                                     std::shared_ptr<InstallerLogicBase> logic)
    : processor_(std::move(processor)), logic_(std::move(logic)) {
  // Checked once here, since the inline methods use both pointers without a test.
  if (!processor_ || !logic_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

std::vector<CmdOption> ProcessorCmdLogic::GetOptions() {
  std::vector<CmdOption> options;
  for (const OptionDescriptor& descriptor : processor_->GetOptions()) {
    options.push_back({descriptor.name, descriptor.takesValue != 0, descriptor.settingsKey});
  }
  return options;
}

}  // namespace OrvaInstaller
