#include "installer/operations/resolution/resolve_cache_directory_operation.h"

#include <utility>

#include "core/strings/format.h"
#include "installer/domain/keys/unit_names.h"
#include "installer/domain/temporary/temporary_directory.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {

namespace {

constexpr char kCacheDirectoryProperty[] = "settings.cacheDirectory";

}  // namespace

ResolveCacheDirectoryOperation::ResolveCacheDirectoryOperation(std::shared_ptr<InstallerLogicBase> logic)
    : logic_(std::move(logic)) {
  if (!logic_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

void ResolveCacheDirectoryOperation::Execute(EnterpriseInstaller::OperationHandler&) {
  const EnterpriseInstaller::SpecificationUnitPtr unit =
      logic_->GetSpecification()->Get(EnterpriseInstaller::kInstallationFilesUnit);
  auto directory = std::make_shared<EnterpriseInstaller::TemporaryDirectory>(unit->GetProperty(kCacheDirectoryProperty));
  const std::wstring path = directory->GetPath();
  logic_->SetCacheDirectory(std::move(directory));
  unit->SetProperty(kCacheDirectoryProperty, path);
  Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("cache directory: '{0}'.", path));
}

}  // namespace OrvaInstaller
