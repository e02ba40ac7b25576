#pragma once

// One datastore as the client reports it, copied out of the server's
// DatastoreSummary so that it outlives the reply. Sizes in MiB.

#include <cstdint>
#include <string>

#include "vsphere/vocabulary/vsphere_states.h"

class ns1__DatastoreSummary;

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

// Fills every field but Id; sizes are rounded toward zero. Without a
// maintenance mode in the summary the record's stays as it was.
void ConvertStorageSummary(const ns1__DatastoreSummary& summary, StorageSummary& record);

}  // namespace VirtualWareRaw
