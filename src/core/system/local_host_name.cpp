/*
 * Tries two name formats in order of preference and returns the first one the system can supply.
 */
#include "core/system/local_host_name.h"

#include "platform/machine/system_info.h"

namespace Network {

std::wstring GetLocalHostName() {
  constexpr std::uint32_t kCapacity = 256;
  wchar_t name[kCapacity];
  for (const auto format :
       {Platform::ComputerNameFormat::PhysicalDnsFullyQualified, Platform::ComputerNameFormat::NetBIOS}) {
    // Set afresh for each try, since the call changes it and its result becomes the string's
    // length.
    std::uint32_t size = kCapacity;
    if (Platform::GetComputerNameEx(format, name, &size)) return std::wstring(name, size);
  }
  return std::wstring();
}

}  // namespace Network
