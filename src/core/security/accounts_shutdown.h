#pragma once
#include <cstdint>

#include "platform/machine/system_info.h"

// System information and restarts of the machine.
namespace Windows {

// With native, the native system information (GetNativeSystemInfo where the
// system has it), else GetSystemInfo.
void GetSystemInfo(Platform::SYSTEM_INFO& info, bool native);

// Shuts the machine down or restarts it: enables SeShutdownPrivilege, then
// on Windows PE (HKLM\SYSTEM\CurrentControlSet\Control\MiniNT present) calls
// NtShutdownSystem and answers 0, else InitiateSystemShutdown with the
// product's name as the message; a locked machine refusing a request without
// force gets it once more with force. Returns 0 or the Windows error.
std::uint32_t Shutdown(bool forceAppsClosed, bool reboot);
inline std::uint32_t Reboot(bool forceAppsClosed) { return Shutdown(forceAppsClosed, true); }

}  // namespace Windows
