#pragma once

// vSphere's guest identifiers ("windows9_64Guest", the values of the vim25
// VirtualMachineGuestOsIdentifier, which servers send and accept as texts in
// "config.guestId") to the layer's GuestOsType and back. The two maps are not
// inverse: several own values share one identifier, and identifiers without
// a counterpart of their own come back as 0.

#include <string_view>

#include "vsphere/vocabulary/guest_os_types.h"

namespace VirtualWareRaw {

// The own value of an identifier; 0 (Unknown) for an identifier it does not
// list, a newer server's included. Exact, case-sensitive comparison.
GuestOsType FromNativeGuestOsId(std::string_view identifier);

// The identifier of an own value; "otherGuest" for a value it does not
// list (0, 1 and values outside 0 to 220 included).
std::string_view ToNativeGuestOsId(GuestOsType value);

}  // namespace VirtualWareRaw
