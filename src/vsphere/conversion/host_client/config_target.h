#pragma once

// What a virtual machine placed on a host can use, as the host's
// environment browser answers its config target.

#include "vsphere/records/client_records.h"

class ns1__ConfigTarget;

namespace VirtualWareRaw {

// The datastores and networks that name their object, and (when asked)
// the distributed port groups that name theirs; empty for no target.
ConfigTargetInfo ReadConfigTarget(const ns1__ConfigTarget* target, bool withPortGroups);

}  // namespace VirtualWareRaw
