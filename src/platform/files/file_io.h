#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Files by host path (UTF-8), shaped like the C runtime's low-level descriptor
// interface (_sopen_s, _lseeki64, _read, _write, _close, _fstat64) and the few
// Win32 calls around it (GetFileAttributesEx, DeleteFile, MoveFile,
// CreateDirectory, RemoveDirectory, FindFirstFile). Failures answer -1 or
// false with the Win32 error number in the last error (platform/system/last_error.h).
//
// Share modes hold across processes: every descriptor registers its access
// and the access it denies, and an open that conflicts with a descriptor
// already open (in this or another process) fails with
// ERROR_SHARING_VIOLATION. The registration is kept by open-file-description
// locks on bytes far beyond any real data, so duplicated descriptors share it
// and it ends when the last of them is closed.
namespace Platform {

// Open flags, share modes and permissions, with the C runtime's values.
namespace Crt {
inline constexpr int RDONLY = 0x0000;
inline constexpr int WRONLY = 0x0001;
inline constexpr int RDWR = 0x0002;
inline constexpr int APPEND = 0x0008;
inline constexpr int NOINHERIT = 0x0080;  // close-on-exec
inline constexpr int CREAT = 0x0100;
inline constexpr int TRUNC = 0x0200;
inline constexpr int EXCL = 0x0400;
inline constexpr int BINARY = 0x8000;  // raw bytes; the only mode there is here
// The layer's own: refuse (ERROR_ACCESS_DENIED) a symbolic link at the last
// component of the path or at the folder that holds it, atomically at open.
inline constexpr int NOFOLLOW = 0x01000000;

inline constexpr int SH_DENYRW = 0x10;
inline constexpr int SH_DENYWR = 0x20;
inline constexpr int SH_DENYRD = 0x30;
inline constexpr int SH_DENYNO = 0x40;

inline constexpr int READ_PERMISSION = 0x0100;   // _S_IREAD
inline constexpr int WRITE_PERMISSION = 0x0080;  // _S_IWRITE

inline constexpr int SEEK_FROM_BEGIN = 0;
inline constexpr int SEEK_FROM_CURRENT = 1;
inline constexpr int SEEK_FROM_END = 2;
}  // namespace Crt

namespace Win32 {
inline constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr std::uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr std::uint32_t FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
inline constexpr std::uint32_t FILE_ATTRIBUTE_OFFLINE = 0x1000;
inline constexpr std::uint32_t INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
}  // namespace Win32

// Opens the path: an access of RDONLY, WRONLY or RDWR with the other flags of
// Crt, a share mode SH_*, and the permission of a file that CREAT makes. A
// write-only descriptor takes part in the share check as a read-write one.
// Truncation happens only once the share check has passed. Answers the
// descriptor, or -1 with the last error set.
int SOpen(const std::string& path, int openFlags, int shareMode, int permission) noexcept;

bool Close(int fd) noexcept;

// The new position, or -1.
std::int64_t Seek(int fd, std::int64_t offset, int origin) noexcept;

// One call of the system: the count transferred (0 at the end of the file for
// Read), or -1. A short write is not repeated.
std::int64_t Read(int fd, void* buffer, std::uint32_t size) noexcept;
std::int64_t Write(int fd, const void* data, std::uint32_t size) noexcept;

// Sets the file's length (_chsize_s): cut off, or extended with zero bytes.
bool SetFileSize(int fd, std::int64_t size) noexcept;

// A second descriptor of the same open file (one file position, one share
// registration), not inherited by child processes.
int Duplicate(int fd) noexcept;

struct FileStatus {
  std::uint64_t size = 0;
  std::int64_t lastWriteSeconds = 0;  // since 1970-01-01 UTC
};
bool GetFileStatus(int fd, FileStatus& status) noexcept;

struct FileAttributeData {
  std::uint32_t attributes = 0;
  std::int64_t lastWriteNs = 0;  // since 1970-01-01 UTC
  std::uint64_t size = 0;
};
// The path itself, a symbolic link not followed: a link reports
// FILE_ATTRIBUTE_REPARSE_POINT (with FILE_ATTRIBUTE_DIRECTORY when it names
// a folder). INVALID_FILE_ATTRIBUTES when the path does not exist.
std::uint32_t GetFileAttributes(const std::string& path) noexcept;
bool GetFileAttributesEx(const std::string& path, FileAttributeData& data) noexcept;

// Removes a file or a symbolic link (never the link's target); a folder fails
// with ERROR_ACCESS_DENIED.
bool DeleteFile(const std::string& path) noexcept;
// Removes an empty folder, or a symbolic link to a folder (the link only).
bool RemoveDirectory(const std::string& path) noexcept;
// ERROR_ALREADY_EXISTS when the path exists.
bool CreateDirectory(const std::string& path) noexcept;
// Renames within a volume; fails (ERROR_ALREADY_EXISTS) when `to` exists.
bool MoveFile(const std::string& from, const std::string& to) noexcept;

struct FindData {
  std::string name;
  std::uint32_t attributes = 0;
  std::int64_t lastWriteNs = 0;  // since 1970-01-01 UTC
  std::uint64_t size = 0;
};
// Calls visit for every entry of the pattern's folder whose name matches the
// pattern's last component ('*' any run of characters, '?' one character,
// letters compared without case), in directory order, "." and ".." left out,
// until visit answers false. False with ERROR_PATH_NOT_FOUND when the folder
// cannot be read, ERROR_FILE_NOT_FOUND when nothing matched.
bool FindFiles(const std::string& pattern, const std::function<bool(const FindData&)>& visit);

// Whether a name matches a FindFiles pattern component.
bool MatchesWildcard(const std::string& name, const std::string& pattern) noexcept;

}  // namespace Platform
