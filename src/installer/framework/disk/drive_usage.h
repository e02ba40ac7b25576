#pragma once

// What the pages show of one drive that the installation writes to.

#include <cstdint>
#include <string>

namespace OrvaInstaller {

struct DriveUsage {
  // The letter alone, without colon.
  std::wstring drive;
  std::uint64_t required = 0;
  // Including the installation files placed in the temporary folder there.
  std::uint64_t requiredWithTemp = 0;
  std::uint64_t available = 0;
};

}  // namespace OrvaInstaller
