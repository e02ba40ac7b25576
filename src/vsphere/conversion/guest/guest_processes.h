#pragma once

// A guest's process listing as plain records.

#include <optional>
#include <vector>

#include "vsphere/records/guest_records.h"

class ns1__GuestProcessInfo;

namespace VirtualWareRaw {

// In the listing's order; none when an entry is missing.
std::optional<std::vector<GuestProcessEntry>> ReadGuestProcesses(const std::vector<ns1__GuestProcessInfo*>& listed);

}  // namespace VirtualWareRaw
