#pragma once

// Restarts the machine in the middle of an installation so that it goes on
// afterwards: saves the run's specification as "config.xml" in the log folder
// (hidden values, the passwords among them, written empty; the file readable
// by its owner only, since it still names accounts and hosts), registers the
// program in HKCU's RunOnce under the given name with the command line that
// resumes from that file, and asks for the restart.
//
// The resume command line: --continue --configuration-file="<config.xml>",
// then --language=<code> when the unit "product" has a language, then
// --report-file="<file>" when this run was given one; quoted values follow
// the Windows rules, so any path splits back whole.
//
// Failures are raised: the file layer's error when the folder or the file
// cannot be opened or written (nothing registered yet), the registry's error
// (the file stays), the restart's 0x624E9E (the RunOnce value stays, so the
// installer still starts after a manual restart).

#include <memory>
#include <string>

#include "installer/framework/command_line/cmd_logic.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

class RebootToContinueOperation : public EnterpriseInstaller::Operation {
 public:
  // `logFolder` is the run's log folder; `runOnceName` the name of the RunOnce
  // value (the wizard's title). A null logic or options is an internal error
  // (0x624E20).
  RebootToContinueOperation(std::shared_ptr<InstallerLogicBase> logic, std::shared_ptr<CmdLogic> options,
                            std::wstring logFolder, std::wstring runOnceName);

  std::string GetName() override { return "RebootToContinueOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

  // The arguments that resume the run from the saved file.
  std::wstring BuildContinueArguments(const std::wstring& configurationFile);

 private:
  void SaveSpecification(const std::wstring& path);

  std::shared_ptr<InstallerLogicBase> logic_;
  std::shared_ptr<CmdLogic> options_;
  std::wstring logFolder_;
  std::wstring runOnceName_;
};

}  // namespace OrvaInstaller
