/*
 * Composes the path of a run's default log folder; creating that folder is left to
 * Application::SetUpLog.
 */
#include "app/application/install_log_file_path.h"

#include "installer/domain/text/installer_paths.h"
#include "installer/framework/system/install_log_dir.h"

namespace EnterpriseInstaller {

std::wstring GetInstallLogFilePath() { return CombinePath(GetInstallLogDir(), GetTimestampText(L"")); }

}  // namespace EnterpriseInstaller
