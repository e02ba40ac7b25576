#pragma once

// Codes of the vSphere layer's errors (module 0x0053) used so far.

#include <cstdint>

namespace VirtualWareRaw {

// Connection, TLS set-up and RetrieveServiceContent failures; names the host.
inline constexpr std::uint32_t kConnectErrorCode = 0x530001;
// The session has no proxy or service content.
inline constexpr std::uint32_t kNoConnectionErrorCode = 0x530060;
// A failed SOAP exchange without a vim fault; number parameter "error".
inline constexpr std::uint32_t kSoapErrorCode = 0x5300CA;
// A vim fault: "fault" (converted) or "faultTypeId" (not converted).
inline constexpr std::uint32_t kVimFaultCode = 0x530128;
// Any Login fault; names the host.
inline constexpr std::uint32_t kInvalidLoginErrorCode = 0x53012B;
// Trace code of a failed Logout: this base plus the SOAP type of the fault.
inline constexpr std::uint32_t kLogoutFailedTraceBase = 0x490000;

}  // namespace VirtualWareRaw
