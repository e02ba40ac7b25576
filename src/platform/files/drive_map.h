#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/last_error.h"

// The drive map of the emulated machine, like Wine's: C: is
// <machine root>/drive_c (made with its Windows\Temp folder on first use),
// Z: is the host's "/", and the UNC path \\server\share is
// <machine root>/unc/server/share. Tests may add drives and change the
// drive type of any letter.
//
// Windows paths are matched against the host without case: each existing
// element is taken by its exact name first, else by a case-insensitive scan
// of its folder; elements that do not exist keep the caller's case, so new
// names are made as the caller wrote them.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_BAD_NET_NAME = 67;

inline constexpr std::uint32_t DRIVE_UNKNOWN = 0;
inline constexpr std::uint32_t DRIVE_NO_ROOT_DIR = 1;
inline constexpr std::uint32_t DRIVE_REMOVABLE = 2;
inline constexpr std::uint32_t DRIVE_FIXED = 3;
inline constexpr std::uint32_t DRIVE_REMOTE = 4;
inline constexpr std::uint32_t DRIVE_CDROM = 5;
inline constexpr std::uint32_t DRIVE_RAMDISK = 6;
}  // namespace Win32

// A Windows path taken apart: the root it hangs from and its elements, "."
// and ".." already applied (".." never climbs above the root).
struct WindowsPath {
  wchar_t drive = 0;       // 'A'..'Z', or 0 for a UNC path
  std::wstring server;     // UNC only
  std::wstring share;      // UNC only; empty for "\\server" alone
  std::vector<std::wstring> elements;

  // The Windows form: "C:\a\b", "C:\" for a drive root, "\\server\share\a".
  std::wstring ToString() const;
};

// Parses drive paths ("C:\a", "C:/a"), UNC paths, their "\\?\" and "\??\"
// forms, and paths relative to the current directory ("a\b", "\a", "C:a").
// False with ERROR_INVALID_NAME for characters Windows refuses in names
// (control characters, "<>\"|?*", ":" outside the drive) and with
// ERROR_PATH_NOT_FOUND for forms that name no drive ("\\?\GLOBALROOT\...",
// "\\.\...").
bool ParseWindowsPath(std::wstring_view path, WindowsPath& parsed);

// The host path of a Windows path (see ParseWindowsPath). False with the
// last error set: ERROR_PATH_NOT_FOUND for a drive that does not exist,
// ERROR_BAD_NETPATH for an unknown server, ERROR_BAD_NET_NAME for an
// unknown share.
bool WindowsPathToHost(std::wstring_view path, std::string& host);
bool WindowsPathToHost(const WindowsPath& path, std::string& host);

// The Windows form of an absolute host path: under the folder of a drive
// (the deepest one that holds it) or of a share, else on Z:.
std::wstring HostPathToWindows(const std::string& host);

// Bit 0 for A: ... bit 25 for Z: of every present drive.
std::uint32_t GetLogicalDrives();

// The type of the drive or share whose root is given ("C:\", "C:", or
// "\\server\share\"); DRIVE_NO_ROOT_DIR for a path that is not a root or a
// root that does not exist. Null means the current directory's root.
std::uint32_t GetDriveTypeW(const wchar_t* rootPath);

// The host folder of a drive letter; empty when there is no such drive.
std::string GetDriveFolder(wchar_t letter);

// Adds or changes a drive for tests: its folder (empty keeps the letter's
// own folder) and its type; DRIVE_NO_ROOT_DIR removes the drive.
void SetDriveForTesting(wchar_t letter, const std::string& folder, std::uint32_t type);
// Back to C: and Z: alone.
void ResetDrivesForTesting();

}  // namespace Platform
