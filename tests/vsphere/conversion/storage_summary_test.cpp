// Datastore summaries copied into the client's records.

#include "vsphere/conversion/storage_summary.h"

#include <gtest/gtest.h>

#include <string>

#include "soapH.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

TEST(StorageSummaryTest, SizesInWholeMiBAndMaintenanceOnlyWhenSent) {
  ns1__DatastoreSummary summary;
  summary.name = "ds1";
  summary.url = "ds:///vmfs/volumes/1/";
  // Sizes are cut down to whole MiB: 1572864 / 1048576 gives 1. The free space below is one byte
  // short of a MiB and gives 0.
  summary.capacity = 1572864;  // 1.5 MiB
  summary.freeSpace = 1048575;
  summary.type = "NFS41";
  summary.accessible = true;
  StorageSummary record;
  // The id and the maintenance mode are set beforehand to show that the conversion leaves them
  // alone, since this summary sends no mode.
  record.Id = "datastore-1";
  record.MaintenanceMode = DatastoreMaintenanceMode::InMaintenance;
  ConvertStorageSummary(summary, record);
  EXPECT_EQ(record.Id, "datastore-1");
  EXPECT_EQ(record.Name, "ds1");
  EXPECT_EQ(record.Url, "ds:///vmfs/volumes/1/");
  EXPECT_EQ(record.CapacityMB, 1);
  EXPECT_EQ(record.FreeSpaceMB, 0);
  EXPECT_EQ(record.Type, DatastoreType::Nas);
  EXPECT_EQ(record.MaintenanceMode, DatastoreMaintenanceMode::InMaintenance);
  EXPECT_TRUE(record.Accessible);

  // The summary holds only a pointer to the text, so the string has to live until the conversion
  // is done.
  std::string entering = "enteringMaintenance";
  summary.maintenanceMode = &entering;
  ConvertStorageSummary(summary, record);
  EXPECT_EQ(record.MaintenanceMode, DatastoreMaintenanceMode::EnteringMaintenance);
  std::string unknown = "leaving";
  summary.maintenanceMode = &unknown;
  ConvertStorageSummary(summary, record);
  // A mode that was sent but is not recognised resets the record to Normal, unlike an absent one,
  // which keeps the old value.
  EXPECT_EQ(record.MaintenanceMode, DatastoreMaintenanceMode::Normal);
}

}  // namespace
}  // namespace VsphereTest
