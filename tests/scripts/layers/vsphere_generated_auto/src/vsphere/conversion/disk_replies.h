/*
 * Declares the conversion of a geometry reply into an optional DiskGeometry.
 */
#pragma once
#include "vsphere/records/disk_records.h"
std::optional<DiskGeometry> ReadDiskGeometry(const ns1__HostDiskDimensionsChs* reply);
