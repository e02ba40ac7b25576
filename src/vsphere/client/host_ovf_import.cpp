// The host client's OVF import: the configuration a host makes of an OVF
// descriptor, and the machine to create from it.

#include "soapH.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/vm/templates/virtual_machine_template.h"

namespace VirtualWareRaw {

std::unique_ptr<VixVMConfigSpec> VixClientImpl::CreateImportSpec(const std::string& ovfDescriptor,
                                                                 const std::string& datastoreId,
                                                                 const std::string& resourcePoolId) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  ns1__ManagedObjectReference pool = MakeReference("ResourcePool", resourcePoolId);
  ns1__ManagedObjectReference datastore = MakeReference("Datastore", datastoreId);
  // No locale, deployment option or entity name: the descriptor's own.
  ns1__OvfCreateImportSpecParams params;
  ns1__CreateImportSpecRequestType request;
  request._USCOREthis = supp->GetServiceContent().ovfManager;
  request.ovfDescriptor = ovfDescriptor;
  request.resourcePool = &pool;
  request.datastore = &datastore;
  request.cisp = &params;
  _ns1__CreateImportSpecResponse response;
  const Common::Error error =
      supp->Call(&VimBindingProxy::CreateImportSpec, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet()) throw MakeOvfValidationError(COMMON_ERROR_LOCATION).SetCause(error);

  const ns1__OvfCreateImportSpecResult* result = response.returnval;
  if (result == nullptr) throw MakeOvfValidationError(COMMON_ERROR_LOCATION);
  if (!result->error.empty() && result->error.front() != nullptr) {
    throw MakeOvfValidationError(COMMON_ERROR_LOCATION)
        .SetCause(MakeMethodFaultError(COMMON_ERROR_LOCATION, result->error.front()));
  }
  const auto* machineImport = dynamic_cast<const ns1__VirtualMachineImportSpec*>(result->importSpec);
  if (machineImport == nullptr || machineImport->configSpec == nullptr) {
    throw MakeOvfValidationError(COMMON_ERROR_LOCATION);
  }
  // The copy owns its memory: the reply goes with the session's next purge.
  std::unique_ptr<VixVMConfigSpec> imported = CreateVixVMConfigSpec(machineImport->configSpec, result->fileItem);
  if (imported == nullptr) throw MakeOvfValidationError(COMMON_ERROR_LOCATION);
  return imported;
}

std::unique_ptr<VixVirtualMachineTemplate> VixClientImpl::CreateVirtualMachineTemplateFromOvf(
    const std::string& ovfDescriptor, const VMPlacement& placement) {
  std::unique_ptr<VixVMConfigSpec> imported =
      CreateImportSpec(ovfDescriptor, placement.DatastoreId, placement.ResourcePoolId);
  return MakeImportedVirtualMachineTemplate(provider_, ApiVersion, std::move(imported), placement);
}

}  // namespace VirtualWareRaw
