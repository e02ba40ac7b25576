/*
 * Queries disk geometry in two ways: one reply goes through ReadDiskGeometry, the other has its
 * cylinder member read directly.
 */
#include "vsphere/connection/disk_calls.h"
#include "vsphere/conversion/disk_replies.h"
const std::optional<DiskGeometry> converted = ReadDiskGeometry(Calls::QueryVirtualDiskGeometry("[ds] a.vmdk"));
std::int64_t Cylinders(const std::string& path) {
  return Calls::QueryVirtualDiskGeometry(path + std::string("x"))->cylinder;
}
