#pragma once

// Raw lease and block-map values are written to a channel of their own,
// "virtual_ware_core_extra", at DEBUG_TRACE, and only when that channel is
// enabled: they are many and only wanted when chasing a mapping problem.
// Each record names the caller's line.

#include <string>

#include "logging/record/caller_location.h"

namespace VirtualWareRaw {

inline constexpr char kLeaseExtraChannel[] = "virtual_ware_core_extra";

void LogExtra(const std::string& text, const Logging::CallerLocation& location = Logging::CallerLocation::current());

}  // namespace VirtualWareRaw
