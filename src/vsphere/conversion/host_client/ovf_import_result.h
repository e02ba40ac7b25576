#pragma once

// What a host made of an OVF descriptor (CreateImportSpec's result): the
// machine configuration to create.

#include <memory>

#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"

class ns1__OvfCreateImportSpecResult;

namespace VirtualWareRaw {

// A copy of the machine import's configuration with the result's files to
// upload, owned by the copy. 0x530106 when there is no result, when the
// result reports a fault (the first one's error as cause), when it holds no
// machine import with a configuration, or when the copy does not read back.
std::unique_ptr<VixVMConfigSpec> ImportedMachineConfig(const ns1__OvfCreateImportSpecResult* result);

}  // namespace VirtualWareRaw
