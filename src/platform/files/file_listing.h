#pragma once
#include <cstdint>
#include <string>

#include "platform/threading/event.h"  // HANDLE, CloseHandle

// Folder listings in the manner of the NT native calls: NtOpenDirectoryFile
// stands in for NtCreateFile of a folder for listing, NtQueryDirectoryFile
// fills a buffer with as many entry records as fit, and
// RtlNtStatusToDosError turns the NTSTATUS answers into Win32 numbers.
// Entries are described as lstat sees them: a symbolic link is listed as a
// reparse point (platform/files/file_handle.h for junctions) with its tag in EaSize,
// never followed.
namespace Platform {

using NTSTATUS = std::uint32_t;

namespace NtStatus {
inline constexpr NTSTATUS STATUS_SUCCESS = 0;
inline constexpr NTSTATUS STATUS_BUFFER_OVERFLOW = 0x80000005;
inline constexpr NTSTATUS STATUS_NO_MORE_FILES = 0x80000006;
inline constexpr NTSTATUS STATUS_INVALID_PARAMETER = 0xC000000D;
inline constexpr NTSTATUS STATUS_NO_SUCH_FILE = 0xC000000F;
inline constexpr NTSTATUS STATUS_NO_MEMORY = 0xC0000017;
inline constexpr NTSTATUS STATUS_ACCESS_DENIED = 0xC0000022;
inline constexpr NTSTATUS STATUS_BUFFER_TOO_SMALL = 0xC0000023;
inline constexpr NTSTATUS STATUS_OBJECT_NAME_INVALID = 0xC0000033;
inline constexpr NTSTATUS STATUS_OBJECT_NAME_NOT_FOUND = 0xC0000034;
inline constexpr NTSTATUS STATUS_OBJECT_PATH_NOT_FOUND = 0xC000003A;
inline constexpr NTSTATUS STATUS_NOT_SUPPORTED = 0xC00000BB;
inline constexpr NTSTATUS STATUS_BAD_NETWORK_PATH = 0xC00000BE;
inline constexpr NTSTATUS STATUS_BAD_NETWORK_NAME = 0xC00000CC;
inline constexpr NTSTATUS STATUS_NOT_A_DIRECTORY = 0xC0000103;
inline constexpr NTSTATUS STATUS_INVALID_LEVEL = 0xC0000148;

// Errors have both top bits set.
constexpr bool IsError(NTSTATUS status) { return (status & 0xC0000000) == 0xC0000000; }
}  // namespace NtStatus

namespace Win32 {
inline constexpr std::uint32_t ERROR_MR_MID_NOT_FOUND = 317;
}

// The information classes: FileBothDirectoryInformation (records of 94 bytes
// before the name) and FileIdBothDirectoryInformation (104 bytes, with the
// 64-bit file id at 96). Record fields, little endian, at their Windows
// offsets: NextEntryOffset 0 (0 for the last record), FileIndex 4,
// CreationTime 8, LastAccessTime 16, LastWriteTime 24, ChangeTime 32 (FILETIMEs),
// EndOfFile 40, AllocationSize 48, FileAttributes 56, FileNameLength 60 (bytes),
// EaSize 64 (the reparse tag of a reparse point), ShortNameLength 68,
// ShortName 70 (12 units), then the name in UTF-16 units. Records start on
// 8-byte boundaries.
inline constexpr std::uint32_t kFileBothDirectoryInformation = 3;
inline constexpr std::uint32_t kFileIdBothDirectoryInformation = 37;

// Opens a folder for listing by its NT path ("\??\C:\dir",
// "\??\UNC\server\share\dir"). STATUS_OBJECT_NAME_NOT_FOUND when it is
// missing, STATUS_OBJECT_PATH_NOT_FOUND when its parent is,
// STATUS_NOT_A_DIRECTORY for a file.
NTSTATUS NtOpenDirectoryFile(const std::wstring& ntPath, HANDLE* handle);

// The next records of the listing, "." and ".." included as the system
// gives them. `fileName` (used by the first call of a listing or with
// restartScan) filters the names: "*" and "?" as wildcards, letters without
// case; null or empty lists everything. STATUS_NO_SUCH_FILE when the first
// call finds nothing, STATUS_NO_MORE_FILES when a later one does,
// STATUS_INVALID_LEVEL for another class. *returned gets the bytes written.
NTSTATUS NtQueryDirectoryFile(HANDLE directory, void* buffer, std::uint32_t length, std::uint32_t infoClass,
                              bool returnSingleEntry, const std::wstring* fileName, bool restartScan,
                              std::uint32_t* returned);

// The Win32 number of an NTSTATUS; ERROR_MR_MID_NOT_FOUND when it has none.
std::uint32_t RtlNtStatusToDosError(NTSTATUS status);

}  // namespace Platform
