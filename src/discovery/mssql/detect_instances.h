#pragma once
#include <cstdint>

// Whether Microsoft SQL Server is installed, from the registry of the local
// machine alone (both registry views); no server is contacted.
namespace MSSQLServerDetection {

inline constexpr std::uint32_t kRegistryAccessFailed = 0x570103;
inline constexpr std::uint32_t kInstancesUnreadable = 0x570106;

enum DetectionResult : int { NotFound = 0, Standalone = 1, Clustered = 2 };

// NotFound when no instance with a name is listed in either view, Clustered
// when a listed instance is a failover-cluster instance, else Standalone.
// Raises 0x570106 (cause 0x570103, then the registry's error) when a list or
// an instance's keys cannot be read.
int DetectInstances();

}  // namespace MSSQLServerDetection
