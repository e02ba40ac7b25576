#pragma once
#include <cstdint>

// Whether the local machine is a domain controller, from the machine role of
// the directory-service role API.
namespace DedIzeriz::AD {

inline constexpr std::uint32_t kAdsiFailed = 0x22B0001;

// True for a backup or primary domain controller. Raises 0x22B0001 with the
// status as the Windows error when the role cannot be read.
bool IsDomainController();

}  // namespace DedIzeriz::AD
