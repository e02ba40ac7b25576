#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Where the installer keeps its logs: one folder per run, named by the time
// stamp, under the log directory.
namespace EnterpriseInstaller {

inline constexpr std::uint32_t kInstallationErrorCode = 0x624E29;

// The all-users application data folder (made when missing) followed by the
// company's folder and "InstallationLogs"; nothing is made below it. Raises
// 0x624E29 ("Installation error.") with the file layer's error as cause.
std::wstring GetInstallLogDir();

// The local time as year, month, day, hour (24-hour clock), minute and
// second joined by the separator, each zero-filled: "YYYY-MM-DD-hh-mm-ss" by
// default, fourteen digits with an empty separator (a run's log folder).
std::wstring GetTimestampText(std::wstring_view separator = L"-");

// The full path of the program's own file, cut to 260 characters.
std::wstring GetModuleFilePath();

}  // namespace EnterpriseInstaller
