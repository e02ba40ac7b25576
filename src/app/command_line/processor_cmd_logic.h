#pragma once

// The command-line operations' view (CmdLogic) of the run's options
// processor and the installer logic's current specification. The
// application makes one per run, next to the processor, and hands it to
// every operation that reads options, so the logic never holds the
// processor.

#include <memory>
#include <string>
#include <vector>

#include "app/command_line/options_processor.h"
#include "installer/framework/command_line/cmd_logic.h"
#include "installer/framework/logic/installer_logic_base.h"

namespace OrvaInstaller {

class ProcessorCmdLogic : public CmdLogic {
 public:
  // A null processor or logic raises 0x624E20.
  ProcessorCmdLogic(std::shared_ptr<OptionsProcessor> processor, std::shared_ptr<InstallerLogicBase> logic);

  // The logic's current one, asked each time: MST mode has its own.
  EnterpriseInstaller::SpecificationPtr GetSpecification() override { return logic_->GetSpecification(); }
  std::vector<CmdOption> GetOptions() override;
  bool HasOption(const std::string& name) override { return processor_->HasOption(name); }
  std::wstring GetOption(const std::string& name) override { return processor_->GetOption(name); }

 private:
  std::shared_ptr<OptionsProcessor> processor_;
  std::shared_ptr<InstallerLogicBase> logic_;
};

}  // namespace OrvaInstaller
