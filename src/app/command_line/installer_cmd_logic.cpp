/*
 * Answers the command-line operations' questions about options from the processor the installer
 * logic holds at that moment, and cuts each descriptor down to name, value flag and settings key.
 */
#include "app/command_line/installer_cmd_logic.h"

#include "app/command_line/options_processor.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {

InstallerCmdLogic::InstallerCmdLogic(std::shared_ptr<InstallerLogicBase> logic) : logic_(std::move(logic)) {
  if (!logic_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

std::shared_ptr<OptionsProcessor> InstallerCmdLogic::Processor() const {
  // Asked anew on every call, so a processor the logic is given later is picked up. The shared
  // pointer keeps it alive while the caller uses it.
  auto processor = logic_->GetOptionsProcessor();
  if (!processor) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  return processor;
}

std::vector<CmdOption> InstallerCmdLogic::GetOptions() {
  std::vector<CmdOption> options;
  for (const OptionDescriptor& descriptor : Processor()->GetOptions()) {
    options.push_back({descriptor.name, descriptor.takesValue != 0, descriptor.settingsKey});
  }
  return options;
}

bool InstallerCmdLogic::HasOption(const std::string& name) { return Processor()->HasOption(name); }

std::wstring InstallerCmdLogic::GetOption(const std::string& name) { return Processor()->GetOption(name); }

}  // namespace OrvaInstaller
