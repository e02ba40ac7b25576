#pragma once

// The errors of the cloud registration check (installer application module
// 0x0062). Codes never change meaning.

#include <cstdint>

namespace OrvaInstaller {

inline constexpr std::uint32_t kRegistrationServerStatusCode = 0x627565;
inline constexpr std::uint32_t kCloudCannotConnectCode = 0x627566;
inline constexpr std::uint32_t kCriticalHostsUnavailableCode = 0x627567;
inline constexpr std::uint32_t kCredentialsNotSpecifiedCode = 0x627568;
inline constexpr std::uint32_t kAddressNotSpecifiedCode = 0x627569;
inline constexpr std::uint32_t kTokenNotSpecifiedCode = 0x62756A;

// The port every cloud service of the check listens on unless its URL says.
inline constexpr int kCloudPort = 443;

}  // namespace OrvaInstaller
