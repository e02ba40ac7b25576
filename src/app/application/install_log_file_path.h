#pragma once

#include <string>

namespace EnterpriseInstaller {

// The default log folder of a run: the installation log folder joined with the
// current local time as fourteen digits (year, month, day, hour, minute,
// second). Raises the installation log folder's errors.
std::wstring GetInstallLogFilePath();

}  // namespace EnterpriseInstaller
