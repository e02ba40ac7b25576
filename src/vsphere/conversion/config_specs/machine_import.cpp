/*
 * Reads plain settings out of a machine configuration, wraps the configuration in an import
 * request, and looks up the device id of one of its file items. The request stores a pointer to
 * the caller's configuration, not a copy, so later edits to the configuration show up in the
 * request. The functions share no state and can be called in any order.
 */
#include "vsphere/conversion/config_specs/machine_import.h"

#include "soapH.h"

namespace VirtualWareRaw {
namespace {

// Optional settings are pointers in the SOAP type, so null means not set; a memoryMB of 0 still
// comes back as a set 0.
template <class T>
std::optional<T> ValueOf(const T* value) {
  if (value == nullptr) return std::nullopt;
  return *value;
}

class MachineImportRequestImpl final : public MachineImportRequest {
 public:
  explicit MachineImportRequestImpl(VixVMConfigSpec& config) { spec_.configSpec = config.GetSpec(); }
  ns1__VirtualMachineImportSpec& Spec() override { return spec_; }

 private:
  ns1__VirtualMachineImportSpec spec_;
};

}  // namespace

ImportedMachineSettings ReadImportedMachineSettings(VixVMConfigSpec& config) {
  const ns1__VirtualMachineConfigSpec& spec = *config.GetSpec();
  ImportedMachineSettings read;
  read.name = ValueOf(spec.name);
  read.annotation = ValueOf(spec.annotation);
  read.guestId = ValueOf(spec.guestId);
  read.memoryMB = ValueOf(spec.memoryMB);
  read.numCPUs = ValueOf(spec.numCPUs);
  read.numCoresPerSocket = ValueOf(spec.numCoresPerSocket);
  read.changeTrackingEnabled = ValueOf(spec.changeTrackingEnabled);
  read.version = ValueOf(spec.version);
  if (spec.files != nullptr) read.vmPathName = ValueOf(spec.files->vmPathName);
  for (const ns1__OptionValue* option : spec.extraConfig) {
    if (option == nullptr) continue;
    // The static cast is valid only once soap_type matches exactly. The key is kept even when the
    // value is not text, so no option that is present gets lost.
    const auto* text = option->value != nullptr && option->value->soap_type() == SOAP_TYPE_xsd__string
                           ? static_cast<const xsd__string*>(option->value)
                           : nullptr;
    read.extraConfig.emplace_back(option->key, text != nullptr ? text->__item : std::string());
  }
  return read;
}

std::unique_ptr<MachineImportRequest> MakeMachineImportRequest(VixVMConfigSpec& config) {
  return std::make_unique<MachineImportRequestImpl>(config);
}

std::optional<std::string> FindFileItemDeviceId(VixVMConfigSpec& config, const std::string& pathPart) {
  const ns1__OvfFileItem* item = config.FindFileItem(pathPart);
  if (item == nullptr) return std::nullopt;
  return item->deviceId;
}

}  // namespace VirtualWareRaw
