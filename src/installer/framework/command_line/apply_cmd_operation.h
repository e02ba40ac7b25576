#pragma once

// Writes the value of every given option that names a settings key into the
// unit property the key names ("1" for a switch). An option may only set a
// property that the installation files already declare: anything else raises
// 0x624E92 and ends the operation, leaving the properties set before it.

#include <memory>

#include "installer/framework/command_line/cmd_logic.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

inline constexpr std::uint32_t kSettingsNotFoundCode = 0x624E92;

class ApplyCmdOperation : public EnterpriseInstaller::Operation {
 public:
  explicit ApplyCmdOperation(std::shared_ptr<CmdLogic> logic);

  std::string GetName() override { return "ApplyCmdOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<CmdLogic> logic_;
};

}  // namespace OrvaInstaller
