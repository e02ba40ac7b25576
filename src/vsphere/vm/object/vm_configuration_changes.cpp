// The machine object's configuration changes: each one ReconfigVM_Task
// carrying that one setting, awaited. The kept description is dropped after
// the changes that alter what it holds, so the next getter reads it again.

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "soapH.h"
#include "vsphere/connection/calls/machine_calls.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/guest_os_ids.h"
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
  std::string text = Common::WideToNarrow(name);
  ns1__VirtualMachineConfigSpec spec;
  spec.name = &text;
  ReconfigureDescribed(
      spec, "Rename",
      CallError(COMMON_ERROR_LOCATION, kVMSettingErrorCode, Common::Msg::VsphereRenameVmFailed, kFaultText));
}

void VixVirtualMachineImpl::SetGuestOsId(GuestOsType id) {
  std::string identifier(ToNativeGuestOsId(id));
  ns1__VirtualMachineConfigSpec spec;
  spec.guestId = &identifier;
  ReconfigureDescribed(spec, "SetGuestOsId",
                       NamedSettingError(COMMON_ERROR_LOCATION, *this, Common::Msg::VsphereSetGuestOsFailed));
}

void VixVirtualMachineImpl::SetMemoryMB(std::uint64_t memoryMB) {
  SAFE_ASSERT(memoryMB != 0);
  LONG64 size = static_cast<LONG64>(memoryMB);
  ns1__VirtualMachineConfigSpec spec;
  spec.memoryMB = &size;
  ReconfigureDescribed(spec, "SetMemory", SettingError(COMMON_ERROR_LOCATION, Common::Msg::VsphereSetMemoryFailed));
}

void VixVirtualMachineImpl::SetProcessorsCount(std::uint32_t count) {
  SAFE_ASSERT(count != 0);
  int value = static_cast<int>(count);
  ns1__VirtualMachineConfigSpec spec;
  spec.numCPUs = &value;
  ReconfigureDescribed(spec, "SetProcessorsCount",
                       SettingError(COMMON_ERROR_LOCATION, Common::Msg::VsphereSetProcessorsFailed));
}

void VixVirtualMachineImpl::SetProcessorCoresCount(std::uint32_t count) {
  SAFE_ASSERT(count != 0);
  int value = static_cast<int>(count);
  ns1__VirtualMachineConfigSpec spec;
  spec.numCoresPerSocket = &value;
  ReconfigureDescribed(spec, "SetProcessorCoresCount",
                       SettingError(COMMON_ERROR_LOCATION, Common::Msg::VsphereSetProcessorsFailed));
}

void VixVirtualMachineImpl::SetAnnotation(const std::wstring& annotation) {
  std::string text = Common::WideToNarrow(annotation);
  ns1__VirtualMachineConfigSpec spec;
  spec.annotation = &text;
  ReconfigureDescribed(spec, "SetAnnotation",
                       NamedSettingError(COMMON_ERROR_LOCATION, *this, Common::Msg::VsphereSetAnnotationFailed));
}

// The kept instance uuid stays what it was first read as.
void VixVirtualMachineImpl::SetInstanceUuid(const std::string& uuid) {
  std::string text = uuid;
  ns1__VirtualMachineConfigSpec spec;
  spec.instanceUuid = &text;
  ReconfigureAndWait(spec, "SetInstanceUuid", CallError());
}

// Servers before API version 5 know no firmware setting: nothing is sent.
void VixVirtualMachineImpl::SetFirmwareType(std::int32_t type) {
  if (version_.major < 5) return;
  std::string firmware = type == 1 ? "efi" : "bios";
  ns1__VirtualMachineConfigSpec spec;
  spec.firmware = &firmware;
  ReconfigureDescribed(spec, "SetFirmwareType",
                       NamedSettingError(COMMON_ERROR_LOCATION, *this, Common::Msg::VsphereSetFirmwareFailed));
}

// Servers before API version 4 know no change tracking: nothing is sent.
void VixVirtualMachineImpl::SetChangeBlockTracking(bool enabled) {
  if (version_.major < 4) return;
  ns1__VirtualMachineConfigSpec spec;
  spec.changeTrackingEnabled = &enabled;
  ReconfigureAndWait(spec, "SetChangeBlockTracking",
                     SettingError(COMMON_ERROR_LOCATION, Common::Msg::VsphereSetChangeTrackingFailed));
}

void VixVirtualMachineImpl::SetEfiSecureBoot(bool enabled) {
  ns1__VirtualMachineBootOptions options;
  options.efiSecureBootEnabled = &enabled;
  ns1__VirtualMachineConfigSpec spec;
  spec.bootOptions = &options;
  ReconfigureDescribed(spec, "SetEfiSecureBoot",
                       NamedSettingError(COMMON_ERROR_LOCATION, *this, Common::Msg::VsphereSetBootOptionsFailed));
}

// A busy machine is retried: each try is a new task.
void VixVirtualMachineImpl::SetExtraConfiguration(const ExtraConfiguration& options) {
  std::vector<ns1__OptionValue> values(options.size());
  std::vector<xsd__string> texts(options.size());
  ns1__VirtualMachineConfigSpec spec;
  std::size_t index = 0;
  for (const auto& [key, value] : options) {
    values[index].key = Common::WideToNarrow(key);
    texts[index].__item = Common::WideToNarrow(value);
    values[index].value = &texts[index];
    spec.extraConfig.push_back(&values[index]);
    ++index;
  }
  Calls::ReconfigVMRetried(
      Session(), Id(), spec, "SetExtraConfiguration",
      NamedSettingError(COMMON_ERROR_LOCATION, *this, Common::Msg::VsphereSetExtraConfigFailed));
  description_.reset();
}

// Definitions are matched by key; a key none has sends nothing.
void VixVirtualMachineImpl::SetCustomAttr(const CustomAttribute& attribute) {
  const auto* fields = detail::ValueAs<ns1__ArrayOfCustomFieldDef>(
      Session().GetDynamicProperty(Ref::Vm(Id()), VirtualMachineNames::kAvailableField));
  if (fields == nullptr) throw MakePropertyError(COMMON_ERROR_LOCATION, Id(), VirtualMachineNames::kAvailableField);
  std::vector<std::string> names;
  for (const ns1__CustomFieldDef* field : fields->CustomFieldDef)
    if (field != nullptr && field->key == attribute.Key) names.push_back(field->name);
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
