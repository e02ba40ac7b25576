#pragma once

// Installs, changes or removes one MSI package of the installation files as
// the installation-mode service decides, with the properties of the named
// generators, and turns the Windows Installer's result into success, a
// cancellation (0x627539), a restart request (0x62753D) or a failure
// (0x627536).

#include <memory>
#include <string>

#include "core/threading/event.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/operation.h"
#include "installer/framework/operations/progress_callback.h"
#include "msi/install/cancel_handler.h"
#include "msi/install/messages_callback.h"

namespace OrvaInstaller {

class InstallMsiOperation : public EnterpriseInstaller::Operation {
 public:
  // The package name is the file name the units give in "msi.package"; the
  // path is that file in the cache directory. The progress callback is not
  // owned and must outlive the operation. The Windows Installer log goes to
  // "<package file name>.log" in the log folder (the application's).
  InstallMsiOperation(std::shared_ptr<InstallerLogicBase> logic, std::wstring packageName, std::wstring packagePath,
                      EnterpriseInstaller::ProgressCallback* progress,
                      std::shared_ptr<EnterpriseInstaller::Msi::MessagesCallback> messages,
                      std::shared_ptr<EnterpriseInstaller::Msi::CancelHandler> cancelHandler, std::wstring logFolder);

  std::string GetName() override { return "InstallMsiOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  // The running installation ends as cancelled by the user at its next
  // message.
  void Cancel() override { cancelEvent_.Set(); }

  // The property text of the package: every generator of the unit
  // "msiPropertiesGenerators", in list order; hidden values are in the text
  // but logged as "*****".
  std::wstring GenerateProperties(const std::wstring& packageName);

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
  std::wstring packageName_;
  std::wstring packagePath_;
  EnterpriseInstaller::ProgressCallback* progress_;
  std::shared_ptr<EnterpriseInstaller::Msi::MessagesCallback> messages_;
  std::shared_ptr<EnterpriseInstaller::Msi::CancelHandler> cancelHandler_;
  std::wstring logFolder_;
  Common::Event cancelEvent_;
};

}  // namespace OrvaInstaller
