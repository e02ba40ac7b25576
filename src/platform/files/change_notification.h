#pragma once
#include <cstdint>

#include "platform/threading/event.h"  // HANDLE, the waits, CloseHandle
#include "platform/system/last_error.h"

// Change notification of folders, shaped like FindFirstChangeNotificationW,
// FindNextChangeNotification and FindCloseChangeNotification, over the
// host's inotify. The handle is waitable (WaitForSingleObject,
// WaitForMultipleObjects): it becomes signalled when a change of a kind the
// filter names happens in the folder (and its sub-folders when asked), and
// stays signalled until FindNextChangeNotification; a change that came after
// the wait was satisfied keeps it signalled after that call, so none is
// missed.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t FILE_NOTIFY_CHANGE_FILE_NAME = 0x001;
inline constexpr std::uint32_t FILE_NOTIFY_CHANGE_DIR_NAME = 0x002;
inline constexpr std::uint32_t FILE_NOTIFY_CHANGE_ATTRIBUTES = 0x004;
inline constexpr std::uint32_t FILE_NOTIFY_CHANGE_SIZE = 0x008;
inline constexpr std::uint32_t FILE_NOTIFY_CHANGE_LAST_WRITE = 0x010;
inline constexpr std::uint32_t FILE_NOTIFY_CHANGE_LAST_ACCESS = 0x020;
inline constexpr std::uint32_t FILE_NOTIFY_CHANGE_CREATION = 0x040;
inline constexpr std::uint32_t FILE_NOTIFY_CHANGE_SECURITY = 0x100;
}  // namespace Win32

// Watches the folder at a Windows path. The kinds: file and folder names
// (made, removed, renamed), attributes and security, size and last write,
// last access, creation. Null on failure: ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND for a missing folder, ERROR_DIRECTORY for a file,
// ERROR_INVALID_PARAMETER for a filter without a known kind, the host's
// refusal (too many watches: ERROR_NOT_ENOUGH_MEMORY) otherwise.
HANDLE FindFirstChangeNotificationW(const wchar_t* path, bool watchSubtree, std::uint32_t filter);

// Re-arms the handle (see above). ERROR_INVALID_HANDLE for a handle of
// another kind.
bool FindNextChangeNotification(HANDLE handle);

// Ends the watch and closes the handle.
bool FindCloseChangeNotification(HANDLE handle);

}  // namespace Platform
