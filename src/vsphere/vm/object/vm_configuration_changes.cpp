// The machine object's configuration changes: each one ReconfigVM_Task
// carrying that one setting, awaited. The kept description is dropped after
// the changes that alter what it holds, so the next getter reads it again.

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "soapH.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/guest_os_ids.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vm/object/vix_virtual_machine_impl.h"

namespace VirtualWareRaw {
namespace {

constexpr std::int32_t kTaskWaitMs = 2147483647;

using ErrorMaker = std::function<Common::Error(const Common::Error&)>;

ErrorMaker SettingError(Common::MessageKey message, std::wstring argument = L"") {
  return [message, argument = std::move(argument)](const Common::Error& cause) {
    const std::wstring text = Common::Format(std::wstring(Common::GetLocalizedString(message)), argument);
    return Common::Error(COMMON_ERROR_LOCATION, kVMSettingErrorCode, text.c_str()).SetCause(cause);
  };
}

// The machine's name is read only when the change is refused.
template <class Machine>
ErrorMaker NamedSettingError(Machine& machine, Common::MessageKey message) {
  return [&machine, message](const Common::Error& cause) { return SettingError(message, machine.GetName())(cause); };
}

Common::Error TagsError(const Common::ErrorLocation& location, std::uint32_t code) {
  return Common::Error(location, code, Common::GetLocalizedString(Common::Msg::VsphereTagsNotHere));
}

}  // namespace

void VixVirtualMachineImpl::SetName(const std::wstring& name) {
  std::string text = Common::WideToNarrow(name);
  ns1__VirtualMachineConfigSpec spec;
  spec.name = &text;
  ReconfigureDescribed(spec, "Rename", [this](const Common::Error& cause) {
    return SettingError(Common::Msg::VsphereRenameVmFailed, Session().GetLastFaultText())(cause);
  });
}

void VixVirtualMachineImpl::SetGuestOsId(GuestOsType id) {
  std::string identifier(ToNativeGuestOsId(id));
  ns1__VirtualMachineConfigSpec spec;
  spec.guestId = &identifier;
  ReconfigureDescribed(spec, "SetGuestOsId", NamedSettingError(*this, Common::Msg::VsphereSetGuestOsFailed));
}

void VixVirtualMachineImpl::SetMemoryMB(std::uint64_t memoryMB) {
  SAFE_ASSERT(memoryMB != 0);
  LONG64 size = static_cast<LONG64>(memoryMB);
  ns1__VirtualMachineConfigSpec spec;
  spec.memoryMB = &size;
  ReconfigureDescribed(spec, "SetMemory", SettingError(Common::Msg::VsphereSetMemoryFailed));
}

void VixVirtualMachineImpl::SetProcessorsCount(std::uint32_t count) {
  SAFE_ASSERT(count != 0);
  int value = static_cast<int>(count);
  ns1__VirtualMachineConfigSpec spec;
  spec.numCPUs = &value;
  ReconfigureDescribed(spec, "SetProcessorsCount", SettingError(Common::Msg::VsphereSetProcessorsFailed));
}

void VixVirtualMachineImpl::SetProcessorCoresCount(std::uint32_t count) {
  SAFE_ASSERT(count != 0);
  int value = static_cast<int>(count);
  ns1__VirtualMachineConfigSpec spec;
  spec.numCoresPerSocket = &value;
  ReconfigureDescribed(spec, "SetProcessorCoresCount", SettingError(Common::Msg::VsphereSetProcessorsFailed));
}

void VixVirtualMachineImpl::SetAnnotation(const std::wstring& annotation) {
  std::string text = Common::WideToNarrow(annotation);
  ns1__VirtualMachineConfigSpec spec;
  spec.annotation = &text;
  ReconfigureDescribed(spec, "SetAnnotation", NamedSettingError(*this, Common::Msg::VsphereSetAnnotationFailed));
}

// The kept instance uuid stays what it was first read as.
void VixVirtualMachineImpl::SetInstanceUuid(const std::string& uuid) {
  std::string text = uuid;
  ns1__VirtualMachineConfigSpec spec;
  spec.instanceUuid = &text;
  ReconfigureAndWait(spec, "SetInstanceUuid", [](const Common::Error& cause) { return cause; });
}

// Servers before API version 5 know no firmware setting: nothing is sent.
void VixVirtualMachineImpl::SetFirmwareType(std::int32_t type) {
  if (version_.major < 5) return;
  std::string firmware = type == 1 ? "efi" : "bios";
  ns1__VirtualMachineConfigSpec spec;
  spec.firmware = &firmware;
  ReconfigureDescribed(spec, "SetFirmwareType", NamedSettingError(*this, Common::Msg::VsphereSetFirmwareFailed));
}

// Servers before API version 4 know no change tracking: nothing is sent.
void VixVirtualMachineImpl::SetChangeBlockTracking(bool enabled) {
  if (version_.major < 4) return;
  ns1__VirtualMachineConfigSpec spec;
  spec.changeTrackingEnabled = &enabled;
  ReconfigureAndWait(spec, "SetChangeBlockTracking", SettingError(Common::Msg::VsphereSetChangeTrackingFailed));
}

void VixVirtualMachineImpl::SetEfiSecureBoot(bool enabled) {
  ns1__VirtualMachineBootOptions options;
  options.efiSecureBootEnabled = &enabled;
  ns1__VirtualMachineConfigSpec spec;
  spec.bootOptions = &options;
  ReconfigureDescribed(spec, "SetEfiSecureBoot", NamedSettingError(*this, Common::Msg::VsphereSetBootOptionsFailed));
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
  ManagedObjectReference machine("VirtualMachine", Id());
  ns1__ReconfigVMRequestType request;
  request._USCOREthis = &machine;
  request.spec = &spec;
  const std::shared_ptr<SoapFaultControl> control = CreateSoapFaultControl(5, 1);
  Common::Error error;
  for (;;) {
    _ns1__ReconfigVM_USCORETaskResponse response;
    error = Session().Call(&VimBindingProxy::ReconfigVM_USCORETask, &request, response, control);
    if (error.IsSet()) break;
    try {
      Session().WaitForTaskResultId("SetExtraConfiguration",
                                    response.returnval != nullptr ? response.returnval->__item : "", kTaskWaitMs);
      error = {};
      break;
    } catch (const Common::Error& failed) {
      error = failed;
      if (!control->TakeDecision(Session(), error)) break;
    }
  }
  if (error.IsSet()) throw NamedSettingError(*this, Common::Msg::VsphereSetExtraConfigFailed)(error);
  description_.reset();
}

// Definitions are matched by key; a key none has sends nothing.
void VixVirtualMachineImpl::SetCustomAttr(const CustomAttribute& attribute) {
  ManagedObjectReference machine("VirtualMachine", Id());
  const auto* fields =
      detail::ValueAs<ns1__ArrayOfCustomFieldDef>(Session().GetDynamicProperty(machine, "availableField"));
  if (fields == nullptr) throw MakePropertyError(COMMON_ERROR_LOCATION, Id(), "availableField");
  std::vector<std::string> names;
  for (const ns1__CustomFieldDef* field : fields->CustomFieldDef)
    if (field != nullptr && field->key == attribute.Key) names.push_back(field->name);
  for (std::string& name : names) {
    ns1__setCustomValueRequestType request;
    request._USCOREthis = &machine;
    request.key = name;
    request.value = Common::WideToNarrow(attribute.Value);
    _ns1__setCustomValueResponse response;
    const Common::Error error =
        Session().Call(&VimBindingProxy::setCustomValue, &request, response, CreateSoapFaultControl(0, 1));
    if (error.IsSet())
      throw Common::Error(COMMON_ERROR_LOCATION, kCustomValueErrorCode, Session().GetLastFaultText().c_str())
          .SetCause(error);
  }
  description_.reset();
}

// An empty version lets the host choose the newest.
void VixVirtualMachineImpl::UpgradeHardware(const std::string& version) {
  ManagedObjectReference machine("VirtualMachine", Id());
  std::string text = version;
  ns1__UpgradeVMRequestType request;
  request._USCOREthis = &machine;
  request.version = version.empty() ? nullptr : &text;
  _ns1__UpgradeVM_USCORETaskResponse response;
  const Common::Error error =
      Session().Call(&VimBindingProxy::UpgradeVM_USCORETask, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet()) throw error;
  Session().WaitForTaskResultId("UpgradeHardware", response.returnval != nullptr ? response.returnval->__item : "",
                                kTaskWaitMs);
}

std::vector<std::string> VixVirtualMachineImpl::GetTags() {
  throw TagsError(COMMON_ERROR_LOCATION, kPropertyErrorCode);
}

void VixVirtualMachineImpl::SetTag(const std::string&) { throw TagsError(COMMON_ERROR_LOCATION, kVMSettingErrorCode); }

}  // namespace VirtualWareRaw
