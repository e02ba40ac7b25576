/*
 * Adjusts the transform set's settings in place, with one operation for the cache folder and one
 * for the proxy. The operations share no state and do not depend on each other, but the folder has
 * to be settled before GenerateMstOperation reads it.
 */
#include "installer/operations/mst/mst_resolve_operations.h"

#include <utility>

#include "core/installer/internal_error.h"
#include "core/strings/format.h"
#include "installer/domain/keys/setting_values.h"
#include "installer/domain/settings/http_proxy_unit_settings.h"
#include "installer/domain/settings/installation_files_unit_settings.h"
#include "installer/domain/text/installer_paths.h"
#include "installer/framework/logic/mst_mode_scope.h"
#include "installer/framework/system/install_log_dir.h"
#include "logging/record/log.h"

namespace OrvaInstaller {

namespace EI = EnterpriseInstaller;

MstResolveCacheDirectoryOperation::MstResolveCacheDirectoryOperation(std::shared_ptr<InstallerLogicBase> logic)
    : logic_(std::move(logic)) {
  if (!logic_) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
}

void MstResolveCacheDirectoryOperation::Execute(EI::OperationHandler&) {
  // Has to precede GetSpecification, which would otherwise return the specification of the set
  // that was active before.
  MstModeScope mst(logic_);
  const auto files = EI::InstallationFilesUnitSettings::Get(*logic_->GetSpecification());
  // For a program at C:\Setup\setup.exe the folder becomes C:\Setup.
  if (files.CacheDirectory().empty()) files.SetCacheDirectory(EI::GetParentPath(EI::GetModuleFilePath()));
  Logging::LogString(Logging::INFORMATION, nullptr, Common::Format(L"cache directory: '{0}'.", files.CacheDirectory()));
}

MstResolveHttpProxyOperation::MstResolveHttpProxyOperation(std::shared_ptr<InstallerLogicBase> logic)
    : logic_(std::move(logic)) {
  if (!logic_) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
}

void MstResolveHttpProxyOperation::Execute(EI::OperationHandler&) {
  MstModeScope mst(logic_);
  const auto proxy = EI::HttpProxyUnitSettings::Find(*logic_->GetSpecification());
  // The mode is tested before anything is written, so an address and credentials entered for
  // another mode survive.
  if (!proxy || proxy->Mode() != EI::kProxyModeSystem) return;
  proxy->SetMode(EI::kProxyModeNone);
  proxy->SetAddress(L"");
  proxy->SetLogin(L"");
  proxy->SetPassword(L"");
}

}  // namespace OrvaInstaller
