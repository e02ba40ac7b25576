/*
 * Shuts down or restarts the machine, choosing the system call by whether it runs in Windows PE,
 * and returns 0 or a Windows error.
 */
#include "core/security/accounts_shutdown.h"

#include "core/security/accounts_token.h"
#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/windows_layer/windows_layer.h"
#include "platform/system/last_error.h"
#include "platform/machine/reboot.h"

namespace Windows {
namespace {

// The MiniNT key exists only in Windows PE; being able to open it is the whole test, so its handle
// is closed at once.
bool IsWindowsPe() {
  HKEY key = nullptr;
  if (GetLayerNT()->RegOpenKeyExW(Platform::HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\MiniNT", 0,
                                  Platform::Win32::KEY_READ, &key) != Platform::Win32::ERROR_SUCCESS)
    return false;
  Platform::RegCloseKey(key);
  return true;
}

}  // namespace

void GetSystemInfo(Platform::SYSTEM_INFO& info, bool native) {
  if (native)
    GetLayerNT()->GetNativeSystemInfo(&info);
  else
    Platform::GetSystemInfo(info);
}

std::uint32_t Shutdown(bool forceAppsClosed, bool reboot) {
  // Both shutdown paths need this privilege enabled in the token first.
  if (!EnablePrivilege("SeShutdownPrivilege", nullptr, true)) return Platform::GetLastError();
  if (IsWindowsPe()) {
    Platform::NtShutdownSystem(reboot ? Platform::Win32::SHUTDOWN_REBOOT : Platform::Win32::SHUTDOWN_POWER_OFF);
    return 0;
  }
  const wchar_t* message = Common::GetLocalizedString(Common::Msg::RestartProductDisplayName);
  if (Platform::InitiateSystemShutdown(nullptr, message, 0, forceAppsClosed, reboot)) return 0;
  // A locked machine refuses an unforced request, so it is repeated once with forced closing,
  // which can lose unsaved work. If that fails too, its error is returned.
  if (Platform::GetLastError() == Platform::Win32::ERROR_MACHINE_LOCKED && !forceAppsClosed &&
      Platform::InitiateSystemShutdown(nullptr, message, 0, true, reboot))
    return 0;
  return Platform::GetLastError();
}

}  // namespace Windows
