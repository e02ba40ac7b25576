#pragma once
#include <cstdint>
#include <string>

namespace EnterpriseInstaller {

inline constexpr std::uint32_t kWmiRequestFailed = 0x624E8E;

// Whether WMI lists the hot-fix (for example "KB940349") among the installed
// ones; the id is compared whole and with case. Throws 0x624E8E ("A WMI
// request has failed.") with the HRESULT when WMI cannot be asked.
bool IsKbInstalled(const std::wstring& hotfixId);

}  // namespace EnterpriseInstaller
