#include "installer/framework/disk/disk_usage_info.h"

#include <limits>

#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

std::int64_t DiskUsageInfo::GetDifferenceBytesWithTemp() const {
  constexpr std::uint64_t kLargestPositive = std::numeric_limits<std::int64_t>::max();
  // The need itself may not fit 64 bits; a carry means a shortfall of at
  // least 2^64, which no result can hold.
  const std::uint64_t need = requiredBytes + tempBytes;
  if (need < requiredBytes) throw MakeInternalError(COMMON_ERROR_LOCATION);
  if (freeBytes >= need) {
    const std::uint64_t difference = freeBytes - need;
    if (difference > kLargestPositive) throw MakeInternalError(COMMON_ERROR_LOCATION);
    return static_cast<std::int64_t>(difference);
  }
  const std::uint64_t shortfall = need - freeBytes;
  if (shortfall > kLargestPositive + 1) throw MakeInternalError(COMMON_ERROR_LOCATION);
  if (shortfall == kLargestPositive + 1) return std::numeric_limits<std::int64_t>::min();
  return -static_cast<std::int64_t>(shortfall);
}

}  // namespace EnterpriseInstaller
