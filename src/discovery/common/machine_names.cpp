/*
 * Reads the computer's names from the system. Both public functions choose a system name format
 * and give ReadName a lambda that makes their own error. ReadName lets Execute repeat the call
 * with a larger buffer while the system asks for more room. The lambda runs only on failure, and
 * the cause is chained under its error.
 */
#include "discovery/common/machine_names.h"

#include "discovery/common/win_api_executor.h"
#include "platform/machine/system_info.h"

namespace DedIzeriz {
namespace {

constexpr std::uint32_t kFirstCapacity = 260;

std::wstring ReadName(Platform::ComputerNameFormat format, const WinApi::Detail::Context& context) {
  const auto buffer = WinApi::Detail::Execute<wchar_t>(
      WinApi::Detail::CallResultKind::Indicator, kFirstCapacity,
      [format](wchar_t* data, std::uint32_t capacity, std::uint32_t& size) -> std::uint32_t {
        // size goes in as the room available and comes back as the length written or needed; if
        // 300 is reported as needed, Execute tries again with 301.
        size = capacity;
        return Platform::GetComputerNameEx(format, data, &size) ? 1 : 0;
      },
      context);
  return Detail::ReinterpretAsWide(*buffer);
}

Platform::ComputerNameFormat ConvertToComputerNameWindowsFormat(std::int32_t format) {
  switch (format) {
    case NetBiosName:
      return Platform::ComputerNameFormat::PhysicalNetBIOS;
    case DnsFullyQualifiedName:
      return Platform::ComputerNameFormat::PhysicalDnsFullyQualified;
    default: {
      const std::wstring text = L"The specified machine name format is unknown: '" + std::to_wstring(format) + L"'.";
      throw Common::Error(COMMON_ERROR_LOCATION, kUnknownNameFormat, text.c_str());
    }
  }
}

}  // namespace

std::wstring GetCurrentComputerName(std::int32_t format) {
  // The format is converted before ReadName starts, so an unknown one, such as 2, raises without
  // asking the system.
  return ReadName(ConvertToComputerNameWindowsFormat(format), [] {
    return Common::Error(COMMON_ERROR_LOCATION, kMachineNameFailed, L"Failed to retrieve the machine name.");
  });
}

std::wstring GetCurrentDomainName() {
  return ReadName(Platform::ComputerNameFormat::PhysicalDnsDomain, [] {
    return Common::Error(COMMON_ERROR_LOCATION, kDomainNameFailed, L"Failed to retrieve the domain name.");
  });
}

}  // namespace DedIzeriz
