#pragma once

// Handlers that keep a MachinesView: from a RetrieveProperties result (each
// object becomes a new record) or from WaitForUpdatesEx (enter appends a
// record, modify changes the first record of that id, leave removes it;
// only assign changes count). After every result or update set, each
// machine gets the name of its host's compute resource and the id of the
// datacenter above it, when its host and compute resource are in the view.
// The view is changed without a lock and must outlive the handler; an error
// stops the handling there (the record being built is dropped, the derived
// fields are not refreshed).

#include "vsphere/connection/collector/collector_types.h"
#include "vsphere/records/machines_view.h"

namespace VirtualWareRaw {

ContentsHandler MakeVMViewContentsHandler(MachinesView* view);
UpdatesHandler MakeVMViewUpdatesHandler(MachinesView* view);

}  // namespace VirtualWareRaw
