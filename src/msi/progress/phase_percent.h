#pragma once

#include <cstdint>

namespace EnterpriseInstaller::Msi {

// The share of a phase that is done, 0 to 100: computed in single precision
// and truncated, and 100 once done reaches the total (a total of 0 included).
inline std::uint32_t PhasePercent(std::uint32_t done, std::uint32_t total) {
  if (done >= total) return 100;
  return static_cast<std::uint32_t>(static_cast<float>(done) / static_cast<float>(total) * 100.0f);
}

}  // namespace EnterpriseInstaller::Msi
