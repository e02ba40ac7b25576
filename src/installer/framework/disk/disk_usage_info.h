#pragma once

// The space figures of one drive, and of every fixed drive by letter.

#include <cstdint>
#include <map>

namespace EnterpriseInstaller {

struct DiskUsageInfo {
  std::uint64_t totalBytes = 0;
  // Free bytes available to the calling user.
  std::uint64_t freeBytes = 0;
  // Bytes the installation writes on the drive.
  std::uint64_t requiredBytes = 0;
  // Bytes of installation files placed in the temporary folder on the drive.
  std::uint64_t tempBytes = 0;

  // freeBytes - requiredBytes - tempBytes, computed without overflow; a
  // difference a signed 64-bit value cannot hold raises 0x624E20.
  std::int64_t GetDifferenceBytesWithTemp() const;
};

// Upper-case drive letter ('A'..'Z') to its figures, in letter order.
using DiskUsageMap = std::map<wchar_t, DiskUsageInfo>;

// a + b, held at the largest value instead of wrapping: a requirement that
// large can never fit, which is what the verdict must say.
inline std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

}  // namespace EnterpriseInstaller
