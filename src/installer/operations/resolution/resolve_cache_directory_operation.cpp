/*
 * Gives the run its own cache folder: the configured location goes into a temporary directory
 * object, and the path that object reports replaces the setting, so later readers of the setting
 * see the folder in use.
 */
#include "installer/operations/resolution/resolve_cache_directory_operation.h"

#include <utility>

#include "core/strings/format.h"
#include "installer/domain/settings/installation_files_unit_settings.h"
#include "installer/domain/temporary/temporary_directory.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {

ResolveCacheDirectoryOperation::ResolveCacheDirectoryOperation(std::shared_ptr<InstallerLogicBase> logic)
    : logic_(std::move(logic)) {
  if (!logic_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

void ResolveCacheDirectoryOperation::Execute(EnterpriseInstaller::OperationHandler&) {
  const auto files = EnterpriseInstaller::InstallationFilesUnitSettings::Get(*logic_->GetSpecification());
  auto directory = std::make_shared<EnterpriseInstaller::TemporaryDirectory>(files.CacheDirectory());
  // Taken before `directory` is moved into the logic; after that the local pointer is null and
  // could not be asked for its path.
  const std::wstring path = directory->GetPath();
  logic_->SetCacheDirectory(std::move(directory));
  files.SetCacheDirectory(path);
  Logging::LogString(Logging::INFORMATION, nullptr,
                     Common::Format("cache directory: '{0}'.", path));
}

}  // namespace OrvaInstaller
