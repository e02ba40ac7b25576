#pragma once

// Raw lease and block-map values are written to a channel of their own,
// "virtual_ware_core_extra", at level 1, and only when that channel is
// enabled: they are many and only wanted when chasing a mapping problem.

#include <string>

namespace VirtualWareRaw {

inline constexpr char kLeaseExtraChannel[] = "virtual_ware_core_extra";

void LogExtra(const std::string& text);

}  // namespace VirtualWareRaw
