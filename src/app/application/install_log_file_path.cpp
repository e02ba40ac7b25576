#include "app/application/install_log_file_path.h"

#include <cstdio>

#include "core/time/date_time.h"
#include "installer/domain/text/installer_paths.h"
#include "installer/framework/system/install_log_dir.h"

namespace EnterpriseInstaller {

std::wstring GetInstallLogFilePath() {
  const Common::DateTime now = Common::DateTime::Now();
  const Platform::TimeFields& f = now.Fields();
  char digits[32];
  std::snprintf(digits, sizeof digits, "%04d%02d%02d%02d%02d%02d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday,
                f.tm_hour, f.tm_min, f.tm_sec);
  return CombinePath(GetInstallLogDir(), std::wstring(digits, digits + std::char_traits<char>::length(digits)));
}

}  // namespace EnterpriseInstaller
