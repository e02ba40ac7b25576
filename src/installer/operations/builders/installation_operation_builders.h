#pragma once

// The steps of the install batch: one per selected prerequisite, one per MSI
// package, in the order they are to run.

#include <memory>
#include <string>
#include <vector>

#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/operation.h"
#include "installer/framework/operations/progress_callback.h"
#include "msi/install/cancel_handler.h"
#include "msi/install/messages_callback.h"

namespace OrvaInstaller {

// One InstallPrerequisiteOperation per selected unit with "exe.commandLine",
// in specification order. The progress callback is not owned; the log folder
// is the application's. A prerequisite without "exe.title" or
// "exe.resultHandler" raises 0x624E81.
EnterpriseInstaller::OperationList CreateInstallPrerequisiteOperations(
    const std::shared_ptr<InstallerLogicBase>& logic, EnterpriseInstaller::ProgressCallback& progress,
    const std::wstring& logDirectory);

// A package of the installation files and its file in the cache directory.
struct MsiPackageFile {
  std::wstring name;
  std::wstring path;
};

// The packages of the logic's package repository in ascending name order,
// each joined to "settings.cacheDirectory" of "installationFiles" with one
// separator (0x624E82 or 0x624E81 when that is missing).
std::vector<MsiPackageFile> ListMsiPackageFiles(InstallerLogicBase& logic);

// One InstallMsiOperation per package of the logic's package repository, in
// ascending name order, each on its file in the cache directory
// ("settings.cacheDirectory" of "installationFiles": 0x624E82 or 0x624E81
// when missing).
EnterpriseInstaller::OperationList CreateInstallMsiOperations(
    const std::shared_ptr<InstallerLogicBase>& logic, EnterpriseInstaller::ProgressCallback& progress,
    const std::shared_ptr<EnterpriseInstaller::Msi::MessagesCallback>& messages,
    const std::shared_ptr<EnterpriseInstaller::Msi::CancelHandler>& cancelHandler, const std::wstring& logDirectory);

}  // namespace OrvaInstaller
