/*
 * Writes a text under its caller's location, asking first whether the channel takes records at
 * all.
 */
#include "vsphere/leases/lease_extra_log.h"

#include "logging/record/log.h"

namespace VirtualWareRaw {

void LogExtra(const std::string& text, const Logging::CallerLocation& location) {
  if (Logging::CheckLevel(kLeaseExtraChannel, 0))
    Logging::LogString(Logging::DEBUG_TRACE, kLeaseExtraChannel, text, location);
}

}  // namespace VirtualWareRaw
