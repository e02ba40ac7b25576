#pragma once
#include <cstdint>

// The command and control ids of the security pages: the uninstall-password
// page and the enhanced-security page.
namespace OrvaInstaller {

inline constexpr std::uint32_t kSecurityPasswordControl = 503;
// Next of the uninstall-password page; the page itself decides when to go on.
inline constexpr std::uint32_t kAntiTamperNextCommand = 15;
// Sent to the wizard once the uninstall password passed its check.
inline constexpr std::uint32_t kAntiTamperAcceptedCommand = 184;
// Reach the wizard: Done only after the password was set.
inline constexpr std::uint32_t kEnhancedSecurityDoneCommand = 185;
inline constexpr std::uint32_t kEnhancedSecuritySkipCommand = 186;

}  // namespace OrvaInstaller
