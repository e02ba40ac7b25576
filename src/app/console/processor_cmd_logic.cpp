/*
 * Presents the options of the logic's processor through the CmdLogic interface; the processor is
 * fetched from the logic on each call and not kept.
 */
#include "app/console/processor_cmd_logic.h"

#include "app/command_line/options_processor.h"

namespace OrvaInstaller {

std::vector<CmdOption> ProcessorCmdLogic::GetOptions() {
  std::vector<CmdOption> options;
  // Builds a new list at each call, so options added to the processor later appear in the next
  // one.
  for (const OptionDescriptor& descriptor : logic_->GetOptionsProcessor()->GetOptions())
    options.push_back(CmdOption{descriptor.name, descriptor.takesValue != 0, descriptor.settingsKey});
  return options;
}

bool ProcessorCmdLogic::HasOption(const std::string& name) { return logic_->GetOptionsProcessor()->HasOption(name); }

std::wstring ProcessorCmdLogic::GetOption(const std::string& name) {
  return logic_->GetOptionsProcessor()->GetOption(name);
}

}  // namespace OrvaInstaller
