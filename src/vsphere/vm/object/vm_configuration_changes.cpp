// The machine object's configuration changes: each one ReconfigVM_Task
// carrying that one setting, awaited. The kept description is dropped after
// the changes that alter what it holds, so the next getter reads it again.

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "vsphere/connection/calls/machine_calls.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/config_specs/setting_changes.h"
#include "vsphere/conversion/guest_os_ids.h"
#include "vsphere/conversion/host_client/server_settings.h"
#include "vsphere/vm/object/vix_virtual_machine_impl.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

// A refused setting: the catalog text with the argument.
CallError SettingError(const Common::ErrorLocation& location, Common::MessageKey message, std::wstring argument = L"") {
  return CallError(location, kVMSettingErrorCode, message, std::move(argument));
}

// The same naming the machine, whose name is read only when the change is refused.
template <class Machine>
CallError NamedSettingError(const Common::ErrorLocation& location, Machine& machine, Common::MessageKey message) {
  return CallError(location, kVMSettingErrorCode, message, [&machine] { return machine.GetName(); });
}

Common::Error TagsError(const Common::ErrorLocation& location, std::uint32_t code) {
  return Common::Error(location, code, Common::GetLocalizedString(Common::Msg::VsphereTagsNotHere));
}

}  // namespace

void VixVirtualMachineImpl::SetName(const std::wstring& name) {
  ReconfigureDescribed(
      *MakeSettingChange({.name = Common::WideToNarrow(name)}), "Rename",
      CallError(COMMON_ERROR_LOCATION, kVMSettingErrorCode, Common::Msg::VsphereRenameVmFailed, kFaultText));
}

void VixVirtualMachineImpl::SetGuestOsId(GuestOsType id) {
  ReconfigureDescribed(*MakeSettingChange({.guestId = std::string(ToNativeGuestOsId(id))}), "SetGuestOsId",
                       NamedSettingError(COMMON_ERROR_LOCATION, *this, Common::Msg::VsphereSetGuestOsFailed));
}

void VixVirtualMachineImpl::SetMemoryMB(std::uint64_t memoryMB) {
  SAFE_ASSERT(memoryMB != 0);
  ReconfigureDescribed(*MakeSettingChange({.memoryMB = static_cast<std::int64_t>(memoryMB)}), "SetMemory",
                       SettingError(COMMON_ERROR_LOCATION, Common::Msg::VsphereSetMemoryFailed));
}

void VixVirtualMachineImpl::SetProcessorsCount(std::uint32_t count) {
  SAFE_ASSERT(count != 0);
  ReconfigureDescribed(*MakeSettingChange({.numCPUs = static_cast<std::int32_t>(count)}), "SetProcessorsCount",
                       SettingError(COMMON_ERROR_LOCATION, Common::Msg::VsphereSetProcessorsFailed));
}

void VixVirtualMachineImpl::SetProcessorCoresCount(std::uint32_t count) {
  SAFE_ASSERT(count != 0);
  ReconfigureDescribed(*MakeSettingChange({.numCoresPerSocket = static_cast<std::int32_t>(count)}),
                       "SetProcessorCoresCount",
                       SettingError(COMMON_ERROR_LOCATION, Common::Msg::VsphereSetProcessorsFailed));
}

void VixVirtualMachineImpl::SetAnnotation(const std::wstring& annotation) {
  ReconfigureDescribed(*MakeSettingChange({.annotation = Common::WideToNarrow(annotation)}), "SetAnnotation",
                       NamedSettingError(COMMON_ERROR_LOCATION, *this, Common::Msg::VsphereSetAnnotationFailed));
}

// The kept instance uuid stays what it was first read as.
void VixVirtualMachineImpl::SetInstanceUuid(const std::string& uuid) {
  ReconfigureAndWait(*MakeSettingChange({.instanceUuid = uuid}), "SetInstanceUuid", CallError());
}

// Servers before API version 5 know no firmware setting: nothing is sent.
void VixVirtualMachineImpl::SetFirmwareType(std::int32_t type) {
  if (version_.major < 5) return;
  const VMFirmwareType firmware = type == 1 ? VMFirmwareType::Efi : VMFirmwareType::Bios;
  ReconfigureDescribed(*MakeSettingChange({.firmware = firmware}), "SetFirmwareType",
                       NamedSettingError(COMMON_ERROR_LOCATION, *this, Common::Msg::VsphereSetFirmwareFailed));
}

// Servers before API version 4 know no change tracking: nothing is sent.
void VixVirtualMachineImpl::SetChangeBlockTracking(bool enabled) {
  if (version_.major < 4) return;
  ReconfigureAndWait(*MakeSettingChange({.changeTrackingEnabled = enabled}), "SetChangeBlockTracking",
                     SettingError(COMMON_ERROR_LOCATION, Common::Msg::VsphereSetChangeTrackingFailed));
}

void VixVirtualMachineImpl::SetEfiSecureBoot(bool enabled) {
  ReconfigureDescribed(*MakeSettingChange({.efiSecureBootEnabled = enabled}), "SetEfiSecureBoot",
                       NamedSettingError(COMMON_ERROR_LOCATION, *this, Common::Msg::VsphereSetBootOptionsFailed));
}

// A busy machine is retried: each try is a new task.
void VixVirtualMachineImpl::SetExtraConfiguration(const ExtraConfiguration& options) {
  MachineSettingChange change;
  for (const auto& [key, value] : options)
    change.extraConfig.emplace_back(Common::WideToNarrow(key), Common::WideToNarrow(value));
  Calls::ReconfigVMRetried(
      Session(), Id(), *MakeSettingChange(change)->GetSpec(), "SetExtraConfiguration",
      NamedSettingError(COMMON_ERROR_LOCATION, *this, Common::Msg::VsphereSetExtraConfigFailed));
  description_.reset();
}

// Definitions are matched by key; a key none has sends nothing.
void VixVirtualMachineImpl::SetCustomAttr(const CustomAttribute& attribute) {
  const std::optional<std::vector<CustomFieldDefinition>> fields =
      CustomFieldDefsValue(Session().GetDynamicProperty(Ref::Vm(Id()), VirtualMachineNames::kAvailableField));
  if (!fields) throw MakePropertyError(COMMON_ERROR_LOCATION, Id(), VirtualMachineNames::kAvailableField);
  std::vector<std::string> names;
  for (const CustomFieldDefinition& field : *fields)
    if (field.key == attribute.Key) names.push_back(field.name);
  for (const std::string& name : names) {
    Calls::SetCustomValue(Session(), Id(), name, Common::WideToNarrow(attribute.Value),
                          CallError(COMMON_ERROR_LOCATION, kCustomValueErrorCode));
  }
  description_.reset();
}

// An empty version lets the host choose the newest.
void VixVirtualMachineImpl::UpgradeHardware(const std::string& version) {
  Calls::UpgradeVM(Session(), Id(), version, "UpgradeHardware", CallError());
}

std::vector<std::string> VixVirtualMachineImpl::GetTags() {
  throw TagsError(COMMON_ERROR_LOCATION, kPropertyErrorCode);
}

void VixVirtualMachineImpl::SetTag(const std::string&) { throw TagsError(COMMON_ERROR_LOCATION, kVMSettingErrorCode); }

}  // namespace VirtualWareRaw
