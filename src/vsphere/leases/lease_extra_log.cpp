#include "vsphere/leases/lease_extra_log.h"

#include <cstdint>

#include "logging/record/log.h"

namespace VirtualWareRaw {

void LogExtra(const std::string& text) {
  if (Logging::CheckLevel(kLeaseExtraChannel, 0)) {
    Logging::LogText(kLeaseExtraChannel, 1, text.c_str(), static_cast<std::uint32_t>(text.size()));
  }
}

}  // namespace VirtualWareRaw
