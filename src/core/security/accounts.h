#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "core/error/error_location.h"

// The machine's domain and the groups of its accounts (Windows helpers,
// module 0x0014). NetAPI results become Common::Error values.
namespace Windows {

inline constexpr std::uint32_t kNetApiStatusUnknown = 0x140BB8;
inline constexpr std::uint32_t kGetDCNameFailed = 0x140BB9;
inline constexpr std::uint32_t kDomainRoleQueryFailed = 0x141F40;
inline constexpr std::uint32_t kDomainRoleNoRecord = 0x141F41;

// A NetAPI status as an error: the empty error for 0, the table's error with
// its catalog text (and the caller's location) for a known status, else
// 0x140BB8 with the status attached as an NT status.
Common::Error NetApiStatusToError(std::uint32_t status, Common::ErrorLocation location);

// The primary domain controller of the computer's domain ("\\DC01").
Common::Error GetDCName(std::wstring& name);

// Appends the local groups the user is a direct member of.
Common::Error LocalUserGroupList(const wchar_t* serverName, const std::wstring& userName,
                                 std::vector<std::wstring>& groups);

// The machine's product type is VER_NT_DOMAIN_CONTROLLER.
bool IsDomainController();

// The machine is a read-only domain controller. Throws 0x141F40 (with the
// Windows error) when the directory role cannot be read.
bool IsRODC();

}  // namespace Windows
