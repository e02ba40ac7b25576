#pragma once
#include <cstdint>

#include "platform/shell/shell.h"

// Change reports of the shell namespace, shaped like SHChangeNotifyRegister,
// SHChangeNotifyDeregister and SHChangeNotify. The shell has no windows
// here: a registration names a receiver instead of a window, and each report
// reaches it as (message id, event, item-id lists), as the window message and
// SHChangeNotification_Lock would give them.
//
// Reports come from the host (inotify on the file-system folder of every
// registration: items made, removed, moved in or out, written or changed in
// their attributes) and from SHChangeNotify, which any code of the process
// may call, as programs tell the shell of their changes. A registration gets
// the events of its mask whose first or second list is its folder or an item
// directly in it (or anywhere below it when recursive).
namespace Platform {

namespace Win32 {
inline constexpr std::int32_t SHCNE_RENAMEITEM = 0x1;
inline constexpr std::int32_t SHCNE_CREATE = 0x2;
inline constexpr std::int32_t SHCNE_DELETE = 0x4;
inline constexpr std::int32_t SHCNE_MKDIR = 0x8;
inline constexpr std::int32_t SHCNE_RMDIR = 0x10;
inline constexpr std::int32_t SHCNE_MEDIAINSERTED = 0x20;
inline constexpr std::int32_t SHCNE_MEDIAREMOVED = 0x40;
inline constexpr std::int32_t SHCNE_DRIVEREMOVED = 0x80;
inline constexpr std::int32_t SHCNE_DRIVEADD = 0x100;
inline constexpr std::int32_t SHCNE_NETSHARE = 0x200;
inline constexpr std::int32_t SHCNE_ATTRIBUTES = 0x800;
inline constexpr std::int32_t SHCNE_UPDATEDIR = 0x1000;
inline constexpr std::int32_t SHCNE_UPDATEITEM = 0x2000;
inline constexpr std::int32_t SHCNE_DRIVEADDGUI = 0x10000;
inline constexpr std::int32_t SHCNE_RENAMEFOLDER = 0x20000;
inline constexpr std::int32_t SHCNE_ALLEVENTS = 0x7FFFFFFF;

inline constexpr std::int32_t SHCNRF_InterruptLevel = 0x1;
inline constexpr std::int32_t SHCNRF_ShellLevel = 0x2;
inline constexpr std::int32_t SHCNRF_NewDelivery = 0x8000;
}  // namespace Win32

// Stands for the window a registration names. Called on the thread that
// reported the change (the host's watch thread, or SHChangeNotify's caller);
// it must not register or deregister from there.
class ShellChangeReceiver {
 public:
  virtual ~ShellChangeReceiver() = default;
  virtual void OnShellChange(std::uint32_t message, std::int32_t event, const ItemIdList& first,
                             const ItemIdList& second) = 0;
};

// The registration id (never 0), or 0 when the receiver is null or the
// folder's list is malformed. A folder outside the file system gets
// SHChangeNotify's reports only.
std::uint32_t SHChangeNotifyRegister(ShellChangeReceiver* receiver, std::int32_t sources, std::int32_t events,
                                     std::uint32_t message, const ItemIdList& folder, bool recursive);
// After it returns, the registration's receiver is not called again.
bool SHChangeNotifyDeregister(std::uint32_t id);
// Reports an event of absolute lists (`second` may be null).
void SHChangeNotify(std::int32_t event, const ItemIdList& first, const ItemIdList* second);

}  // namespace Platform
