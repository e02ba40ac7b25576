#pragma once

// The command-line operations' view of the installer logic: its current
// specification and the options of the processor it keeps. The processor
// belongs to this library, so the view is adapted here rather than by the
// logic itself.

#include <memory>
#include <string>
#include <vector>

#include "installer/framework/command_line/cmd_logic.h"
#include "installer/framework/logic/installer_logic_base.h"

namespace OrvaInstaller {

class InstallerCmdLogic : public CmdLogic {
 public:
  // An empty logic raises 0x624E20; so does asking for options before the
  // logic was given a processor.
  explicit InstallerCmdLogic(std::shared_ptr<InstallerLogicBase> logic);

  EnterpriseInstaller::SpecificationPtr GetSpecification() override { return logic_->GetSpecification(); }
  std::vector<CmdOption> GetOptions() override;
  bool HasOption(const std::string& name) override;
  std::wstring GetOption(const std::string& name) override;

 private:
  std::shared_ptr<OptionsProcessor> Processor() const;

  std::shared_ptr<InstallerLogicBase> logic_;
};

}  // namespace OrvaInstaller
