#pragma once

// Every object a property filter selects, in pages: RetrievePropertiesEx,
// then ContinueRetrievePropertiesEx while the server hands back a token.
// The objects live in the session's context until its next PurgeMemory.

#include <cstdint>
#include <vector>

#include "core/error/error.h"
#include "vsphere/connection/vix_supp.h"

class ns1__PropertyFilterSpec;
class ns1__ObjectContent;

namespace VirtualWareRaw {

// Appends the objects; the error of the failed call, empty on success. A
// page that brings a token but no object ends the read with what came so
// far rather than looping on the server's word.
Common::Error RetrieveAllObjects(VixSupp& session, ns1__PropertyFilterSpec& filter,
                                 std::vector<ns1__ObjectContent*>& objects, std::int32_t pageSize = 1000);

}  // namespace VirtualWareRaw
