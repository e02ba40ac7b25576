#pragma once
#include <cstdint>
#include <memory>

#include "discovery/mssql/registry_access.h"

// Whether Microsoft SQL Server is installed, from the registry of the local
// machine alone (both registry views); no server is contacted.
namespace MSSQLServerDetection {

inline constexpr std::uint32_t kInstancesUnreadable = 0x570106;

enum DetectionResult : int { NotFound = 0, Standalone = 1, Clustered = 2 };

// NotFound when no instance with a name is listed in either view, Clustered
// when a listed instance is a failover-cluster instance, else Standalone.
// The 64-bit view is read only when the 32-bit one has no clustered
// instance. Raises 0x570106 (cause 0x570103, then the registry's error) when
// a list or an instance's keys cannot be read.
int DetectInstances();
// The same over another registry interface.
int DetectInstances(std::shared_ptr<RegistryApi> api);

}  // namespace MSSQLServerDetection
