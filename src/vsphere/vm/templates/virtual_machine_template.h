#pragma once

// A machine that does not exist yet: the caller describes it through the
// machine interface, and nothing is sent until CreateVirtualMachine. The
// description is recorded in one VMParameters record; disks and controllers
// handed out are independent copies.

#include <memory>

#include "vsphere/connection/vix_supp_provider.h"
#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"
#include "vsphere/records/api_version.h"
#include "vsphere/vm/machine/vix_virtual_machine.h"
#include "vsphere/vm/templates/vm_creation_description.h"

namespace VirtualWareRaw {

std::unique_ptr<VixVirtualMachineTemplate> MakeVirtualMachineTemplate(std::shared_ptr<VixSuppProvider> provider,
                                                                      const VixApiVersion& version,
                                                                      const VMCreationDescription& description);

// From the configuration of an OVF import spec, which the template keeps as
// its base: the fields the spec carries override the defaults.
std::unique_ptr<VixVirtualMachineTemplate> MakeImportedVirtualMachineTemplate(
    std::shared_ptr<VixSuppProvider> provider, const VixApiVersion& version, std::unique_ptr<VixVMConfigSpec> spec,
    const VMPlacement& placement);

}  // namespace VirtualWareRaw
