// The host client's OVF import: the configuration a host makes of an OVF
// descriptor, and the machine to create from it.

#include "core/i18n/catalog.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/calls/creation_calls.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/host_client/ovf_import_result.h"
#include "vsphere/vm/templates/virtual_machine_template.h"

namespace VirtualWareRaw {

std::unique_ptr<VixVMConfigSpec> VixClientImpl::CreateImportSpec(const std::string& ovfDescriptor,
                                                                 const std::string& datastoreId,
                                                                 const std::string& resourcePoolId) {
  // The copy owns its memory: the reply goes with the session's next purge.
  return ImportedMachineConfig(Calls::CreateImportSpec(
      *provider_->GetSupp(), ovfDescriptor, resourcePoolId, datastoreId,
      CallError(COMMON_ERROR_LOCATION, kOvfValidationErrorCode, Common::Msg::VsphereOvfValidationFailed)));
}

std::unique_ptr<VixVirtualMachineTemplate> VixClientImpl::CreateVirtualMachineTemplateFromOvf(
    const std::string& ovfDescriptor, const VMPlacement& placement) {
  std::unique_ptr<VixVMConfigSpec> imported =
      CreateImportSpec(ovfDescriptor, placement.DatastoreId, placement.ResourcePoolId);
  return MakeImportedVirtualMachineTemplate(provider_, ApiVersion, std::move(imported), placement);
}

}  // namespace VirtualWareRaw
