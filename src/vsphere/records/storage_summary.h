#pragma once

// One datastore as the client reports it, copied out of the server's
// DatastoreSummary (conversion/storage_summary.h) so that it outlives the
// reply. Sizes in MiB.

#include <cstdint>
#include <string>

#include "vsphere/vocabulary/vsphere_states.h"

namespace VirtualWareRaw {

struct StorageSummary {
  std::string Id;  // set by the caller
  std::string Name;
  std::string Url;
  std::int64_t FreeSpaceMB = 0;
  std::int64_t CapacityMB = 0;
  DatastoreType Type = DatastoreType::Unknown;
  DatastoreMaintenanceMode MaintenanceMode = DatastoreMaintenanceMode::Normal;
  bool Accessible = false;
};

}  // namespace VirtualWareRaw
