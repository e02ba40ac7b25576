#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "installer/domain/retry/query_retry.h"
#include "installer/domain/specification/specification.h"
#include "installer/framework/command_line/cmd_logic.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/operation.h"
#include "core/installer/progress_callback.h"

namespace OrvaInstaller {

inline constexpr std::uint32_t kInstallationFilesVersionMismatchCode = 0x627574;

// The first step of a run: chooses the installation files (the option
// "installation-files", else the source saved in the configuration file of
// an interrupted run, else the web), loads the specification (from that
// configuration file, else from the files in the UI language), checks that
// the files are of the installer's version, and initialises the logic with
// both. The logic keeps the CA certificates it creates for later runs.
class ResolveInstallationFilesOperation : public EnterpriseInstaller::Operation {
 public:
  // The base URL of the web installation files, asked only when the web is
  // the source; its errors end the operation. No function, or an empty
  // text, is the default location.
  using WebLocation = std::function<std::wstring()>;

  // `options` answers the command-line options; the progress callback is not
  // owned. A null logic or options is an internal error (0x624E20).
  ResolveInstallationFilesOperation(std::shared_ptr<InstallerLogicBase> logic, std::shared_ptr<CmdLogic> options,
                                    EnterpriseInstaller::ProgressCallback& progress,
                                    std::shared_ptr<EnterpriseInstaller::QueryRetry> retry,
                                    WebLocation webLocation = {});

  std::string GetName() override { return "ResolveInstallationFilesOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 protected:
  // Raises 0x627574 when the files' "version" of the unit "metaInformation"
  // differs from the installer's on any of the four parts, unless the debug
  // value "AllowAlienInstallationFiles" is "1".
  void Validate(const EnterpriseInstaller::Specification& specification);

 private:
  std::string PrepareCaPath();

  std::shared_ptr<InstallerLogicBase> logic_;
  std::shared_ptr<CmdLogic> options_;
  EnterpriseInstaller::ProgressCallback& progress_;
  std::shared_ptr<EnterpriseInstaller::QueryRetry> retry_;
  WebLocation webLocation_;
};

}  // namespace OrvaInstaller
