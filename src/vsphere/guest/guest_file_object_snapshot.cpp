/*
 * Copies one listing entry into the snapshot's own fields, converting the path from UTF-8 to wide
 * text.
 */
#include "vsphere/guest/guest_file_object_snapshot.h"

#include "vsphere/conversion/inventory_names.h"

namespace VirtualWareRaw {

GuestFileObjectSnapshot::GuestFileObjectSnapshot(const GuestFileEntry& entry)
    : path_(Utf8ToWide(entry.path)),
      type_(entry.type),
      size_(static_cast<std::uint64_t>(entry.size)),
      modificationTime_(entry.modificationTime) {}

}  // namespace VirtualWareRaw
