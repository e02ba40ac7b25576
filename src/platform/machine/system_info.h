#pragma once
#include <cstdint>

#include "platform/system/last_error.h"

// System information and computer names of the emulated machine
// (GetSystemInfo, GetNativeSystemInfo, GetComputerNameEx). The processor
// architecture and count come from PROCESSOR_ARCHITECTURE and
// NUMBER_OF_PROCESSORS under HKLM\SYSTEM\CurrentControlSet\Control\Session
// Manager\Environment; names from ...\Control\ComputerName\ComputerName and
// ...\Services\Tcpip\Parameters (Hostname, Domain). The program runs as a
// native process, so both system-information calls answer the same.
namespace Platform {

namespace Win32 {
inline constexpr std::uint16_t PROCESSOR_ARCHITECTURE_INTEL = 0;
inline constexpr std::uint16_t PROCESSOR_ARCHITECTURE_ARM64 = 12;
inline constexpr std::uint16_t PROCESSOR_ARCHITECTURE_AMD64 = 9;
inline constexpr std::uint16_t PROCESSOR_ARCHITECTURE_UNKNOWN = 0xFFFF;
inline constexpr std::uint32_t ERROR_BUFFER_OVERFLOW = 111;
inline constexpr std::uint32_t MAX_COMPUTERNAME_LENGTH = 15;
}  // namespace Win32

struct SYSTEM_INFO {
  std::uint16_t wProcessorArchitecture = 0;
  std::uint16_t wReserved = 0;
  std::uint32_t dwPageSize = 0;
  std::uint64_t lpMinimumApplicationAddress = 0;
  std::uint64_t lpMaximumApplicationAddress = 0;
  std::uint64_t dwActiveProcessorMask = 0;
  std::uint32_t dwNumberOfProcessors = 0;
  std::uint32_t dwProcessorType = 0;
  std::uint32_t dwAllocationGranularity = 0;
  std::uint16_t wProcessorLevel = 0;
  std::uint16_t wProcessorRevision = 0;
};

void GetSystemInfo(SYSTEM_INFO& info);
void GetNativeSystemInfo(SYSTEM_INFO& info);

enum class ComputerNameFormat : std::uint32_t {
  NetBIOS = 0,
  DnsHostname = 1,
  DnsDomain = 2,
  DnsFullyQualified = 3,
  PhysicalNetBIOS = 4,
  PhysicalDnsHostname = 5,
  PhysicalDnsDomain = 6,
  PhysicalDnsFullyQualified = 7,
};

// *size is the buffer's size in characters; on success it becomes the
// length without the NUL. A too small (or null) buffer gives ERROR_MORE_DATA
// with the size needed, NUL included. An unknown format gives
// ERROR_INVALID_PARAMETER.
bool GetComputerNameEx(ComputerNameFormat format, wchar_t* buffer, std::uint32_t* size);

// The NetBIOS name; a too small buffer gives ERROR_BUFFER_OVERFLOW with the
// size needed.
bool GetComputerName(wchar_t* buffer, std::uint32_t* size);

}  // namespace Platform
