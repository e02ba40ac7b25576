#pragma once

// The server's DatastoreSummary copied into the client's datastore record.

#include "vsphere/records/storage_summary.h"

class ns1__DatastoreSummary;

namespace VirtualWareRaw {

// Fills every field but Id; sizes are rounded toward zero. Without a
// maintenance mode in the summary the record's stays as it was.
void ConvertStorageSummary(const ns1__DatastoreSummary& summary, StorageSummary& record);

}  // namespace VirtualWareRaw
