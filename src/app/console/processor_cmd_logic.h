#pragma once

#include <memory>

#include "installer/framework/command_line/cmd_logic.h"
#include "installer/framework/logic/installer_logic_base.h"

namespace OrvaInstaller {

// The command-line view of the installer logic that ApplyCmdOperation reads:
// the logic's specification and the options of its processor.
class ProcessorCmdLogic : public CmdLogic {
 public:
  explicit ProcessorCmdLogic(std::shared_ptr<InstallerLogicBase> logic) : logic_(std::move(logic)) {}

  EnterpriseInstaller::SpecificationPtr GetSpecification() override { return logic_->GetSpecification(); }
  std::vector<CmdOption> GetOptions() override;
  bool HasOption(const std::string& name) override;
  std::wstring GetOption(const std::string& name) override;

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
};

}  // namespace OrvaInstaller
