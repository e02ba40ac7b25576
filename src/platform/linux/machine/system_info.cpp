/*
 * Answers the Win32 questions about processors and computer names from registry values in the
 * machine database, not from the Linux host. The public functions check their arguments and then
 * run a reader inside GuardMachineCall. Both name functions share ReadName and CopyOut and differ
 * in the error they report for a short buffer.
 */
#include "platform/machine/system_info.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "platform/linux/registry/machine_facts.h"
#include "platform/linux/database/machine_guard.h"

namespace Platform {
namespace {

namespace Facts = MachineFacts;

SYSTEM_INFO ReadSystemInfo(MachineDb& db) {
  SYSTEM_INFO info;
  const std::wstring arch =
      Facts::ReadString(db, Facts::kEnvironmentKey, L"PROCESSOR_ARCHITECTURE").value_or(L"");
  const std::wstring count =
      Facts::ReadString(db, Facts::kEnvironmentKey, L"NUMBER_OF_PROCESSORS").value_or(L"1");
  // Text that is not a number parses as 0 and is raised to 1, while "128" is cut to 64, the number
  // of bits in the mask below.
  info.dwNumberOfProcessors =
      std::clamp<std::uint32_t>(static_cast<std::uint32_t>(std::wcstoul(count.c_str(), nullptr, 10)), 1, 64);
  // One bit for each processor: 4 gives 0xF. The value 64 is handled apart because shifting a
  // 64-bit number by 64 is undefined.
  info.dwActiveProcessorMask = info.dwNumberOfProcessors >= 64
                                   ? ~std::uint64_t{0}
                                   : (std::uint64_t{1} << info.dwNumberOfProcessors) - 1;
  info.dwPageSize = 4096;
  info.dwAllocationGranularity = 65536;
  info.lpMinimumApplicationAddress = 0x10000;
  // Family 6, with model 0x55 (85) and stepping 7 in the revision. These agree with the Identifier
  // text that SeedSystem writes, so change them together.
  info.wProcessorLevel = 6;
  info.wProcessorRevision = 0x5507;
  if (arch == L"AMD64") {
    info.wProcessorArchitecture = Win32::PROCESSOR_ARCHITECTURE_AMD64;
    info.dwProcessorType = 8664;
    // Leaves out the last 64 KiB below 0x800000000000; the x86 limit does the same below
    // 0x80000000.
    info.lpMaximumApplicationAddress = 0x7FFFFFFEFFFF;
  } else if (arch == L"ARM64") {
    info.wProcessorArchitecture = Win32::PROCESSOR_ARCHITECTURE_ARM64;
    info.lpMaximumApplicationAddress = 0x7FFFFFFEFFFF;
  } else if (arch == L"x86") {
    info.wProcessorArchitecture = Win32::PROCESSOR_ARCHITECTURE_INTEL;
    info.dwProcessorType = 586;
    info.lpMaximumApplicationAddress = 0x7FFEFFFF;
  } else {
    // Processor type and highest address keep the defaults of SYSTEM_INFO here.
    info.wProcessorArchitecture = Win32::PROCESSOR_ARCHITECTURE_UNKNOWN;
  }
  return info;
}

std::wstring ReadName(MachineDb& db, ComputerNameFormat format) {
  const std::wstring netbios = Facts::ReadString(db, Facts::kComputerNameKey, L"ComputerName").value_or(L"");
  // The NetBIOS name stands in only when Hostname is absent; an empty Hostname is used as it is.
  const std::wstring host = Facts::ReadString(db, Facts::kTcpipKey, L"Hostname").value_or(netbios);
  const std::wstring domain = Facts::ReadString(db, Facts::kTcpipKey, L"Domain").value_or(L"");
  // The physical formats give the same answers as the plain ones. Host "pc" in domain "corp.test"
  // is fully qualified as "pc.corp.test", and without a domain as just "pc".
  switch (format) {
    case ComputerNameFormat::NetBIOS:
    case ComputerNameFormat::PhysicalNetBIOS: return netbios;
    case ComputerNameFormat::DnsHostname:
    case ComputerNameFormat::PhysicalDnsHostname: return host;
    case ComputerNameFormat::DnsDomain:
    case ComputerNameFormat::PhysicalDnsDomain: return domain;
    case ComputerNameFormat::DnsFullyQualified:
    case ComputerNameFormat::PhysicalDnsFullyQualified:
      return domain.empty() ? host : host + L"." + domain;
  }
  return netbios;
}

// Copies name into the caller's buffer with the sizes Win32 reports.
bool CopyOut(const std::wstring& name, wchar_t* buffer, std::uint32_t* size, std::uint32_t tooSmall) {
  // A failed call reports the size with the terminator, a successful one without it: "PC01" needs
  // 5 and then returns 4. A null buffer thus serves to ask for the size.
  const auto needed = static_cast<std::uint32_t>(name.size() + 1);
  if (buffer == nullptr || *size < needed) {
    *size = needed;
    SetLastError(tooSmall);
    return false;
  }
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = 0;
  *size = needed - 1;
  return true;
}

}  // namespace

void GetNativeSystemInfo(SYSTEM_INFO& info) {
  info = GuardMachineCall(SYSTEM_INFO{}, Win32::ERROR_INVALID_FUNCTION, ReadSystemInfo);
}

void GetSystemInfo(SYSTEM_INFO& info) { GetNativeSystemInfo(info); }

bool GetComputerNameEx(ComputerNameFormat format, wchar_t* buffer, std::uint32_t* size) {
  // The cast to unsigned also turns negative format values into large ones, which are refused
  // here.
  if (size == nullptr || static_cast<std::uint32_t>(format) > 7) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return false;
  }
  return GuardMachineCall(false, Win32::ERROR_INVALID_FUNCTION, [&](MachineDb& db) {
    return CopyOut(ReadName(db, format), buffer, size, Win32::ERROR_MORE_DATA);
  });
}

bool GetComputerName(wchar_t* buffer, std::uint32_t* size) {
  if (size == nullptr) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return false;
  }
  return GuardMachineCall(false, Win32::ERROR_INVALID_FUNCTION, [&](MachineDb& db) {
    return CopyOut(ReadName(db, ComputerNameFormat::NetBIOS), buffer, size,
                   Win32::ERROR_BUFFER_OVERFLOW);
  });
}

}  // namespace Platform
