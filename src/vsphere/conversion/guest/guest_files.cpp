#include "vsphere/conversion/guest/guest_files.h"

#include "soapStub.h"

namespace VirtualWareRaw {

GuestFileEntry ReadGuestFile(const ns1__GuestFileInfo& info) {
  GuestFileEntry entry;
  entry.path = info.path;
  entry.type = info.type;
  entry.size = info.size;
  if (info.attributes != nullptr && info.attributes->modificationTime != nullptr) {
    entry.modificationTime = static_cast<std::int64_t>(*info.attributes->modificationTime);
  }
  return entry;
}

}  // namespace VirtualWareRaw
