#include "vsphere/conversion/host_client/ovf_import_result.h"

#include "soapH.h"
#include "vsphere/connection/vix_error.h"

namespace VirtualWareRaw {

std::optional<Common::Error> ImportFault(const Common::ErrorLocation& location,
                                         const ns1__OvfCreateImportSpecResult& result) {
  if (result.error.empty() || result.error.front() == nullptr) return std::nullopt;
  return MakeMethodFaultError(location, result.error.front());
}

std::unique_ptr<VixVMConfigSpec> ImportedMachineConfig(const ns1__OvfCreateImportSpecResult& result) {
  const auto* machineImport = dynamic_cast<const ns1__VirtualMachineImportSpec*>(result.importSpec);
  if (machineImport == nullptr || machineImport->configSpec == nullptr) return nullptr;
  return CreateVixVMConfigSpec(machineImport->configSpec, result.fileItem);
}

}  // namespace VirtualWareRaw
