#pragma once

// A pool's or vApp's configuration values read back into the records, and
// the vApp configuration requests of a creation and of an update.

#include "vsphere/conversion/reply_values.h"
#include "vsphere/conversion/vapp_specs.h"
#include "vsphere/records/vapp_records.h"

namespace VirtualWareRaw {

// Whether the value is a pool's (or vApp's) "config", or a vApp's "vAppConfig".
bool IsResourceConfigValue(ReplyValue value);
bool IsVAppConfigValue(ReplyValue value);

// A "config" value's allocations, present fields only; false, with both
// untouched, when the value is absent or of another type.
bool ReadResourceConfigValue(ReplyValue value, ResourceAllocation& cpu, ResourceAllocation& memory);
// A "vAppConfig" value read as ReadVAppConfigInfo reads it; false, with the
// record untouched, when the value is absent or of another type.
bool ReadVAppConfigValue(ReplyValue value, VAppConfig& config);

// A creation adds the products and properties and sends no member
// machines; an update edits them and sends the member machines.
VAppConfigSpecBuilder VAppCreationSpec(const VAppConfig& config);
VAppConfigSpecBuilder VAppUpdateSpec(const VAppConfig& config);

}  // namespace VirtualWareRaw
