#pragma once

// One entry of a guest folder listing as a plain record.

#include "vsphere/records/guest_file_entry.h"

class ns1__GuestFileInfo;

namespace VirtualWareRaw {

GuestFileEntry ReadGuestFile(const ns1__GuestFileInfo& info);

}  // namespace VirtualWareRaw
