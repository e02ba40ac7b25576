/*
 * Copies a datastore summary into the client's record, turning byte sizes into whole MiB and the
 * type and maintenance mode texts into parsed values.
 */
#include "vsphere/conversion/storage_summary.h"

#include "soapStub.h"
#include "vsphere/conversion/enum_conversions.h"

namespace VirtualWareRaw {

namespace {
constexpr std::int64_t kBytesPerMiB = 1048576;
}

void ConvertStorageSummary(const ns1__DatastoreSummary& summary, StorageSummary& record) {
  record.Name = summary.name;
  record.Url = summary.url;
  // Integer division drops the remainder: 1572864 bytes, which is 1.5 MiB, become 1.
  record.FreeSpaceMB = summary.freeSpace / kBytesPerMiB;
  record.CapacityMB = summary.capacity / kBytesPerMiB;
  record.Type = ParseDatastoreType(summary.type);
  if (summary.maintenanceMode != nullptr) record.MaintenanceMode = ParseMaintenanceMode(*summary.maintenanceMode);
  record.Accessible = summary.accessible;
}

}  // namespace VirtualWareRaw
