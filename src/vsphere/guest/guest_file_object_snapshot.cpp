#include "vsphere/guest/guest_file_object_snapshot.h"

#include "vsphere/conversion/inventory_names.h"
#include "soapStub.h"

namespace VirtualWareRaw {

GuestFileObjectSnapshot::GuestFileObjectSnapshot(const ns1__GuestFileInfo& info)
    : path_(Utf8ToWide(info.path)), type_(info.type), size_(static_cast<std::uint64_t>(info.size)) {
  if (info.attributes != nullptr && info.attributes->modificationTime != nullptr) {
    modificationTime_ = static_cast<std::int64_t>(*info.attributes->modificationTime);
  }
}

}  // namespace VirtualWareRaw
