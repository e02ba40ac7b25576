#pragma once
#include <cstdint>

#include "platform/system/last_error.h"

// Volumes by their GUID names, shaped like GetVolumeNameForVolumeMountPointW,
// CreateFileW on "\\?\Volume{...}" (no trailing backslash) and the change
// journal controls of DeviceIoControl on such a handle.
//
// Each drive letter of the drive map is a volume whose name is made from the
// letter. The host keeps no change journal: the journal controls answer
// ERROR_JOURNAL_NOT_ACTIVE, as a volume without a journal does; other
// controls on a volume answer ERROR_INVALID_FUNCTION.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_JOURNAL_NOT_ACTIVE = 1179;
inline constexpr std::uint32_t FSCTL_QUERY_USN_JOURNAL = 0x900F4;
inline constexpr std::uint32_t FSCTL_READ_USN_JOURNAL = 0x900BB;
inline constexpr std::uint32_t FSCTL_ENUM_USN_DATA = 0x900B3;
}  // namespace Win32

// The volume name ("\\?\Volume{...}\") of a drive root ("C:\"); a folder
// that is no volume root fails with ERROR_NOT_A_REPARSE_POINT, a drive that
// does not exist with ERROR_FILE_NOT_FOUND, a buffer too small with
// ERROR_FILENAME_EXCED_RANGE.
bool GetVolumeNameForVolumeMountPointW(const wchar_t* mountPoint, wchar_t* buffer, std::uint32_t size);

}  // namespace Platform
