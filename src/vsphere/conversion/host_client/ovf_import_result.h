#pragma once

// What a host made of an OVF descriptor (CreateImportSpec's result): the
// fault it reported, or the machine configuration to create.

#include <memory>
#include <optional>

#include "core/error/error.h"
#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"

class ns1__OvfCreateImportSpecResult;

namespace VirtualWareRaw {

// The error of the result's first fault, made at the location; none when
// the result reports none.
std::optional<Common::Error> ImportFault(const Common::ErrorLocation& location,
                                         const ns1__OvfCreateImportSpecResult& result);

// A copy of the machine import's configuration with the result's files to
// upload, owned by the copy; null when the result holds no machine import
// with a configuration, or when the copy does not read back.
std::unique_ptr<VixVMConfigSpec> ImportedMachineConfig(const ns1__OvfCreateImportSpecResult& result);

}  // namespace VirtualWareRaw
