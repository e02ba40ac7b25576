#pragma once
#include <cstdint>
#include <string>

// Where the installer keeps its logs: one folder per run, named by the time
// stamp, under the log directory.
namespace EnterpriseInstaller {

inline constexpr std::uint32_t kInstallationErrorCode = 0x624E29;

// The all-users application data folder (made when missing) followed by the
// company's folder and "InstallationLogs"; nothing is made below it. Raises
// 0x624E29 ("Installation error.") with the file layer's error as cause.
std::wstring GetInstallLogDir();

// The local time as "YYYY-MM-DD-hh-mm-ss" (24-hour clock).
std::wstring GetTimestampText();

// The full path of the program's own file, cut to 260 characters.
std::wstring GetModuleFilePath();

}  // namespace EnterpriseInstaller
