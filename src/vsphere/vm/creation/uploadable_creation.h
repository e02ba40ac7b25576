#pragma once

// Creating a described machine as an OVF import whose disks the caller then
// uploads, for the template's CreateUploadableVirtualMachine: ImportVApp on
// the resource pool with the machine's configuration (built as
// CreateVirtualMachineOnServer builds it), into the folder and onto the
// host when they are known. The configuration passes to the upload
// controller, which finds the files to upload through its OVF file items.

#include <memory>

#include "vsphere/connection/vix_supp_provider.h"
#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"
#include "vsphere/records/api_version.h"
#include "vsphere/vm/creation/vm_creation.h"
#include "vsphere/conversion/config_specs/vm_parameters.h"
#include "vsphere/vm/upload/vix_vm_upload_controller.h"

namespace VirtualWareRaw {

// The controller of the import's lease; null (reported through the safe
// assert) when the server answers with something else. A refused import:
// 0x530079 "Failed to create virtual machine '{0}' ({1})." or, when the
// vSphere edition forbids OVF deployment (RestrictedVersion), the
// restriction text; {1} the host's fault text. Errors of the configuration
// and of the controller's wait for the lease pass on.
std::unique_ptr<VixVMUploadController> CreateUploadableVirtualMachineOnServer(
    std::shared_ptr<VixSuppProvider> provider, const VixApiVersion& version, const VMCreationTarget& target,
    const VMParameters& params, const ExtraConfiguration& extra, std::shared_ptr<VixVMConfigSpec> base);

}  // namespace VirtualWareRaw
