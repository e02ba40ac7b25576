#pragma once
#include <cstdint>

#include "platform/system/last_error.h"

// Changes to the names of the file system by Windows path (drive map:
// platform/files/drive_map.h), shaped like DeleteFileW, CreateDirectoryW,
// RemoveDirectoryW, MoveFileExW, CreateHardLinkW, GetFileAttributesW and
// SetFileAttributesW. Symbolic links and junctions are never followed at the
// last element: removing one removes the link, not what it names. Opens that
// do not share deleting (platform/files/file_handle.h) make deleting and renaming
// their file fail with ERROR_SHARING_VIOLATION.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_NOT_SAME_DEVICE = 17;
inline constexpr std::uint32_t ERROR_DIR_NOT_EMPTY = 145;

inline constexpr std::uint32_t MOVEFILE_REPLACE_EXISTING = 0x1;
inline constexpr std::uint32_t MOVEFILE_COPY_ALLOWED = 0x2;
inline constexpr std::uint32_t MOVEFILE_DELAY_UNTIL_REBOOT = 0x4;
}  // namespace Win32

// A file or a link to a file; a folder (or a link to one) fails with
// ERROR_ACCESS_DENIED, and so does a read-only file.
bool DeleteFileW(const wchar_t* path);

// ERROR_ALREADY_EXISTS when the name is taken, ERROR_PATH_NOT_FOUND when its
// folder is missing.
bool CreateDirectoryW(const wchar_t* path);
// The same, for a folder only its creator may enter (host mode 0700, as a
// protected owner-only DACL would on Windows), made in one step.
bool CreatePrivateDirectoryW(const wchar_t* path);
// Makes an existing file one only its owner may read or write (host mode
// 0600, as a protected owner-only DACL would on Windows). Links are not
// followed: ERROR_ACCESS_DENIED for a link or a folder.
bool MakeFilePrivateW(const wchar_t* path);

// An empty folder, or a link to a folder (the link only). ERROR_DIR_NOT_EMPTY,
// ERROR_DIRECTORY for a file.
bool RemoveDirectoryW(const wchar_t* path);

// Renames a file or folder. An existing target is replaced only with
// MOVEFILE_REPLACE_EXISTING (else ERROR_ALREADY_EXISTS), and never when it
// is a folder or read-only (ERROR_ACCESS_DENIED). Across volumes a file is
// copied with MOVEFILE_COPY_ALLOWED, else ERROR_NOT_SAME_DEVICE.
// MOVEFILE_DELAY_UNTIL_REBOOT records the rename (a null target: a delete)
// in the machine's PendingFileRenameOperations instead.
bool MoveFileExW(const wchar_t* from, const wchar_t* to, std::uint32_t flags);

// A second name of an existing file; ERROR_ACCESS_DENIED for a folder.
bool CreateHardLinkW(const wchar_t* link, const wchar_t* existing);

// INVALID_FILE_ATTRIBUTES (platform/files/file_io.h) with the last error set when
// the path does not exist.
std::uint32_t GetFileAttributesW(const wchar_t* path);
// Keeps read-only, hidden, system, archive and not-content-indexed; the
// other bits are ignored (FILE_ATTRIBUTE_NORMAL clears them all).
bool SetFileAttributesW(const wchar_t* path, std::uint32_t attributes);

}  // namespace Platform
