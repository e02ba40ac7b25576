/*
 * Checks an OVF import result step by step and either returns the machine configuration or throws,
 * so the caller never gets a null pointer.
 */
#include "vsphere/conversion/host_client/ovf_import_result.h"

#include "soapH.h"
#include "vsphere/connection/vix_error.h"

namespace VirtualWareRaw {

std::unique_ptr<VixVMConfigSpec> ImportedMachineConfig(const ns1__OvfCreateImportSpecResult* result) {
  if (result == nullptr) throw MakeOvfValidationError(COMMON_ERROR_LOCATION);
  // Faults are examined before the import specification, so a reported fault reaches the caller as
  // the cause.
  if (!result->error.empty() && result->error.front() != nullptr) {
    throw MakeOvfValidationError(COMMON_ERROR_LOCATION)
        .SetCause(MakeMethodFaultError(COMMON_ERROR_LOCATION, result->error.front()));
  }
  // The cast yields null for a missing specification and for other import kinds; both end in the
  // error below.
  const auto* machineImport = dynamic_cast<const ns1__VirtualMachineImportSpec*>(result->importSpec);
  std::unique_ptr<VixVMConfigSpec> imported;
  if (machineImport != nullptr && machineImport->configSpec != nullptr) {
    imported = CreateVixVMConfigSpec(machineImport->configSpec, result->fileItem);
  }
  if (imported == nullptr) throw MakeOvfValidationError(COMMON_ERROR_LOCATION);
  return imported;
}

}  // namespace VirtualWareRaw
