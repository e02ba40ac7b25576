/*
 * Passes one geometry reply straight to its conversion, and holds another in an auto pointer that
 * is only tested for null.
 */
#include "vsphere/connection/disk_calls.h"
#include "vsphere/conversion/disk_replies.h"
DiskGeometry Converted(const std::string& path) { return *ReadDiskGeometry(Calls::QueryVirtualDiskGeometry(path)); }
std::int64_t Cylinders(const std::string& path) {
  const auto* geometry = Calls::QueryVirtualDiskGeometry(path);
  return geometry != nullptr ? 1 : 0;
}
