#pragma once

// The name of a snapshot created without one: "Quorbel_" and the C
// library's asctime text of the UTC time, line feed included, so that the
// name reads as the snapshots this system always made ("Quorbel_Tue Dec 15
// 01:05:09 2026\n", 33 characters for four-digit years).

#include <ctime>
#include <string>

namespace VirtualWareRaw {

std::string GeneratedSnapshotName(std::time_t now);

}  // namespace VirtualWareRaw
