#pragma once
#include <cstdint>

#include "platform/threading/event.h"  // HANDLE, CloseHandle
#include "platform/files/file_io.h"  // the file attributes
#include "platform/system/last_error.h"
#include "platform/security/token_access.h"  // the generic and standard access rights

// Files by Windows path (drive map: platform/files/drive_map.h), shaped like
// CreateFileW and the calls on its handles. Handles are the layer's kernel
// object handles: CloseHandle closes them.
//
// Share modes hold inside the process and across processes (the same
// registration as platform/files/file_io.h): an open that conflicts with one
// already there fails with ERROR_SHARING_VIOLATION. Byte-range locks are
// per handle as on Windows: a second lock over a range that another handle
// (or the same handle, exclusively) holds fails with ERROR_LOCK_VIOLATION,
// and reads and writes through other handles over an exclusively locked
// range fail with ERROR_LOCK_VIOLATION.
//
// Reads and writes move the full count unless the end of the file or an
// error comes first, also above the 2 GiB that one system call moves.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_NEGATIVE_SEEK = 131;
inline constexpr std::uint32_t ERROR_NOT_LOCKED = 158;
inline constexpr std::uint32_t ERROR_DIRECTORY = 267;
inline constexpr std::uint32_t ERROR_NOT_A_REPARSE_POINT = 4390;
inline constexpr std::uint32_t ERROR_REPARSE_TAG_INVALID = 4393;

inline constexpr std::uint32_t FILE_READ_DATA = 0x0001;
inline constexpr std::uint32_t FILE_LIST_DIRECTORY = 0x0001;
inline constexpr std::uint32_t FILE_WRITE_DATA = 0x0002;
inline constexpr std::uint32_t FILE_APPEND_DATA = 0x0004;
inline constexpr std::uint32_t FILE_READ_ATTRIBUTES = 0x0080;
inline constexpr std::uint32_t FILE_WRITE_ATTRIBUTES = 0x0100;

inline constexpr std::uint32_t FILE_SHARE_READ = 1;
inline constexpr std::uint32_t FILE_SHARE_WRITE = 2;
inline constexpr std::uint32_t FILE_SHARE_DELETE = 4;

inline constexpr std::uint32_t CREATE_NEW = 1;
inline constexpr std::uint32_t CREATE_ALWAYS = 2;
inline constexpr std::uint32_t OPEN_EXISTING = 3;
inline constexpr std::uint32_t OPEN_ALWAYS = 4;
inline constexpr std::uint32_t TRUNCATE_EXISTING = 5;

inline constexpr std::uint32_t FILE_ATTRIBUTE_HIDDEN = 0x2;
inline constexpr std::uint32_t FILE_ATTRIBUTE_SYSTEM = 0x4;
inline constexpr std::uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr std::uint32_t FILE_ATTRIBUTE_SPARSE_FILE = 0x200;
inline constexpr std::uint32_t FILE_ATTRIBUTE_COMPRESSED = 0x800;
inline constexpr std::uint32_t FILE_ATTRIBUTE_NOT_CONTENT_INDEXED = 0x2000;
inline constexpr std::uint32_t FILE_ATTRIBUTE_ENCRYPTED = 0x4000;
inline constexpr std::uint32_t FILE_FLAG_NO_BUFFERING = 0x20000000;
inline constexpr std::uint32_t FILE_FLAG_BACKUP_SEMANTICS = 0x02000000;
inline constexpr std::uint32_t FILE_FLAG_OPEN_REPARSE_POINT = 0x00200000;

inline constexpr std::uint32_t FILE_BEGIN = 0;
inline constexpr std::uint32_t FILE_CURRENT = 1;
inline constexpr std::uint32_t FILE_END = 2;
inline constexpr std::uint32_t INVALID_SET_FILE_POINTER = 0xFFFFFFFF;

inline constexpr std::uint32_t LOCKFILE_FAIL_IMMEDIATELY = 1;
inline constexpr std::uint32_t LOCKFILE_EXCLUSIVE_LOCK = 2;

inline constexpr std::uint32_t IO_REPARSE_TAG_MOUNT_POINT = 0xA0000003;
inline constexpr std::uint32_t IO_REPARSE_TAG_SYMLINK = 0xA000000C;
inline constexpr std::uint32_t SYMLINK_FLAG_RELATIVE = 1;
inline constexpr std::uint32_t MAXIMUM_REPARSE_DATA_BUFFER_SIZE = 16384;

inline constexpr std::uint32_t FSCTL_SET_REPARSE_POINT = 0x900A4;
inline constexpr std::uint32_t FSCTL_GET_REPARSE_POINT = 0x900A8;
inline constexpr std::uint32_t FSCTL_SET_SPARSE = 0x900C4;
inline constexpr std::uint32_t FSCTL_QUERY_ALLOCATED_RANGES = 0x940CF;
inline constexpr std::uint32_t FSCTL_SET_ZERO_DATA = 0x980C8;
inline constexpr std::uint32_t FSCTL_SET_COMPRESSION = 0x9C040;
}  // namespace Win32

// Opens or creates the file or folder at a Windows path. Folders open only
// with FILE_FLAG_BACKUP_SEMANTICS (else ERROR_ACCESS_DENIED). With
// FILE_FLAG_OPEN_REPARSE_POINT a symbolic link or junction is opened itself,
// not followed. An access without reading or writing data (0,
// FILE_READ_ATTRIBUTES, ...) opens for queries only. A file with the
// read-only attribute refuses writing access (ERROR_ACCESS_DENIED).
// CREATE_ALWAYS and OPEN_ALWAYS over an existing file succeed with
// ERROR_ALREADY_EXISTS as the last error. Null on failure.
HANDLE CreateFileW(const wchar_t* path, std::uint32_t access, std::uint32_t shareMode,
                   std::uint32_t disposition, std::uint32_t flagsAndAttributes);

// The count moved is stored in *done (0 first). A read at the end of the file
// succeeds with 0. A handle without read (write) access answers
// ERROR_ACCESS_DENIED.
bool ReadFile(HANDLE file, void* buffer, std::uint32_t size, std::uint32_t* done);
bool WriteFile(HANDLE file, const void* data, std::uint32_t size, std::uint32_t* done);

// Moves up to size bytes from the source's current position to the target's
// inside the system, without passing them through the caller's memory (as
// NtCopyFileChunk does); both positions advance by the count, which is
// stored in *done. Access and the byte-range locks of other handles are
// checked as ReadFile and WriteFile check them. The count is short only at
// the end of the source. ERROR_NOT_SUPPORTED, with nothing moved, when the
// system cannot copy between the two files (different file systems, files
// that are not regular ones): the caller then reads and writes.
bool CopyFileChunk(HANDLE source, HANDLE target, std::uint32_t size, std::uint32_t* done);
// Called before every copy CopyFileChunk would make; a hook that answers
// false makes it fail with ERROR_NOT_SUPPORTED. Null removes the hook.
void SetFileChunkCopyHookForTesting(bool (*hook)());

// Moves by the distance (low 32 bits, and the high 32 bits through
// distanceHigh when given) from FILE_BEGIN, FILE_CURRENT or FILE_END; answers
// the new position's low 32 bits and stores its high bits in *distanceHigh.
// Success sets the last error to 0, so INVALID_SET_FILE_POINTER with a
// last error of 0 is a position; a position below 0 fails with
// ERROR_NEGATIVE_SEEK.
std::uint32_t SetFilePointer(HANDLE file, std::int32_t distanceLow, std::int32_t* distanceHigh,
                             std::uint32_t method);

// The end of the file becomes the current position.
bool SetEndOfFile(HANDLE file);
bool FlushFileBuffers(HANDLE file);

// LockFileEx / UnlockFileEx; the offset stands for the OVERLAPPED's. Without
// LOCKFILE_FAIL_IMMEDIATELY the call waits until the range is free. Unlock
// needs the exact range of an earlier lock of the handle (ERROR_NOT_LOCKED).
bool LockFileEx(HANDLE file, std::uint32_t flags, std::uint32_t lengthLow, std::uint32_t lengthHigh,
                std::uint64_t offset);
bool UnlockFileEx(HANDLE file, std::uint32_t lengthLow, std::uint32_t lengthHigh, std::uint64_t offset);

struct BY_HANDLE_FILE_INFORMATION {
  std::uint32_t dwFileAttributes = 0;
  std::uint64_t ftCreationTime = 0;  // FILETIME values: 100 ns since 1601
  std::uint64_t ftLastAccessTime = 0;
  std::uint64_t ftLastWriteTime = 0;
  std::uint32_t dwVolumeSerialNumber = 0;
  std::uint32_t nFileSizeHigh = 0;
  std::uint32_t nFileSizeLow = 0;
  std::uint32_t nNumberOfLinks = 0;
  std::uint32_t nFileIndexHigh = 0;
  std::uint32_t nFileIndexLow = 0;
};
bool GetFileInformationByHandle(HANDLE file, BY_HANDLE_FILE_INFORMATION& information);

// Null or zero times are left as they are. The creation time is kept
// beside the file (the host cannot set a birth time) and reported from then
// on; a link's creation time cannot be changed and is ignored.
bool SetFileTime(HANDLE file, const std::uint64_t* creationTime, const std::uint64_t* lastAccessTime,
                 const std::uint64_t* lastWriteTime);

// The file's final path ("\\?\C:\dir\name"), links resolved. Answers as the
// Win32 path calls do (length without NUL, or the size needed with it).
std::uint32_t GetFinalPathNameByHandleW(HANDLE file, wchar_t* buffer, std::uint32_t size,
                                        std::uint32_t flags);

// The file-system controls the layer knows: FSCTL_GET_REPARSE_POINT and
// FSCTL_SET_REPARSE_POINT (REPARSE_DATA_BUFFER layout, mount points and
// symbolic links), FSCTL_SET_SPARSE, FSCTL_SET_ZERO_DATA,
// FSCTL_QUERY_ALLOCATED_RANGES (ERROR_MORE_DATA with the ranges that fit),
// FSCTL_GET_RETRIEVAL_POINTERS (file_extents.h); any other code fails with
// ERROR_NOT_SUPPORTED.
//
// A junction is kept as a symbolic link whose text is the target's host path
// followed by "/.", which marks it as a mount point; other symbolic links are
// Windows symbolic links.
bool DeviceIoControl(HANDLE file, std::uint32_t code, const void* in, std::uint32_t inSize, void* out,
                     std::uint32_t outSize, std::uint32_t* returned);

}  // namespace Platform
