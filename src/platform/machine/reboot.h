#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/last_error.h"

// Restarts of the emulated machine. A request is recorded in the machine
// database with its force flag and outcome; the host is never restarted (a
// test "reboots" by running the RunOnce entries). The machine can be marked
// locked, as a locked workstation refuses a shutdown that does not force
// applications closed.
namespace Platform {

namespace Win32 {
inline constexpr std::uint32_t ERROR_MACHINE_LOCKED = 1271;
inline constexpr std::uint32_t STATUS_SUCCESS = 0;
inline constexpr std::uint32_t STATUS_PRIVILEGE_NOT_HELD = 0xC0000061;
inline constexpr std::uint32_t SHUTDOWN_REBOOT = 1;
inline constexpr std::uint32_t SHUTDOWN_POWER_OFF = 2;
}  // namespace Win32

struct RebootRequest {
  std::int64_t id = 0;
  // Milliseconds since 1970-01-01 UTC.
  std::int64_t timeMs = 0;
  // "InitiateSystemShutdown" or "NtShutdownSystem".
  std::string function;
  bool force = false;
  bool reboot = false;
  std::uint32_t timeoutSeconds = 0;
  std::wstring message;
  // The Win32 code (or NTSTATUS) the request was answered with.
  std::uint32_t result = 0;
};

// InitiateSystemShutdownW on the local machine (machineName null or empty).
// Needs SeShutdownPrivilege enabled (ERROR_PRIVILEGE_NOT_HELD otherwise); a
// locked machine answers ERROR_MACHINE_LOCKED unless forced; another machine
// gives ERROR_BAD_NETPATH. Every request is recorded.
bool InitiateSystemShutdown(const wchar_t* machineName, const wchar_t* message,
                            std::uint32_t timeoutSeconds, bool forceAppsClosed,
                            bool rebootAfterShutdown);

// NtShutdownSystem (SHUTDOWN_REBOOT or SHUTDOWN_POWER_OFF): forced, recorded;
// an NTSTATUS.
std::uint32_t NtShutdownSystem(std::uint32_t action);

// The recorded requests, oldest first.
std::vector<RebootRequest> GetRebootRequests();

// Marks the machine locked or unlocked; false when the machine cannot be written.
bool SetMachineLocked(bool locked);
bool IsMachineLocked();

}  // namespace Platform
