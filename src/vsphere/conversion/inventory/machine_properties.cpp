// The properties of a virtual machine in the machine view.

#include "core/strings/text_conversion.h"
#include "vsphere/conversion/enum_conversions.h"
#include "vsphere/conversion/guest_os_ids.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/conversion/inventory/inventory_wrappers.h"
#include "vsphere/connection/value_as.h"
#include "vsphere/conversion/inventory/view_values.h"
#include "vsphere/conversion/machine_config/device_readers.h"
#include "vsphere/records/device_types.h"

namespace VirtualWareRaw::detail {
namespace {

using Machine = VirtualMachine;

// Null for an absent value or one of another type; otherwise the pointer leads into the value
// itself, so it is good only as long as the value lives. RefOf and NumberOf work the same way.
const std::string* TextOf(const xsd__anyType* value) {
  const auto* text = ValueAs<xsd__string>(value);
  return text != nullptr ? &text->__item : nullptr;
}

const std::string* RefOf(const xsd__anyType* value) {
  const auto* ref = ValueAs<ns1__ManagedObjectReference>(value);
  return ref != nullptr ? &ref->__item : nullptr;
}

template <class Wrapped>
const auto* NumberOf(const xsd__anyType* value) {
  const auto* number = ValueAs<Wrapped>(value);
  return number != nullptr ? &number->__item : nullptr;
}

// The setters that copy a value of one type into one field.
template <std::string Machine::*Field>
void CopyText(Machine& machine, const xsd__anyType* value) {
  // The field is a template argument, so each instantiation is an ordinary function without state
  // and fits the plain function pointer that RecordWrapper's table holds.
  if (const std::string* text = TextOf(value)) machine.*Field = *text;
}

template <std::string Machine::*Field>
void CopyRef(Machine& machine, const xsd__anyType* value) {
  if (const std::string* id = RefOf(value)) machine.*Field = *id;
}

// Wrapped is the SOAP type expected, Target the type of the field. A memory size of 4096 arrives
// as xsd__int and is widened to 64 bits, whereas an xsd__long offered to an xsd__int entry does
// not match and changes nothing.
template <class Wrapped, class Target, Target Machine::*Field>
void CopyNumber(Machine& machine, const xsd__anyType* value) {
  if (const auto* number = NumberOf<Wrapped>(value)) machine.*Field = static_cast<Target>(*number);
}

void SetName(Machine& machine, const xsd__anyType* value) {
  // Percent escapes are resolved here, so a machine sent as a%2fb is stored as a/b.
  if (const std::string* text = TextOf(value)) machine.name = DecodeName(*text);
}

void SetEffectiveRole(Machine& machine, const xsd__anyType* value) {
  if (const auto* roles = ValueAs<ns1__ArrayOfInt>(value)) machine.effectiveRole = roles->int_;
}

void SetPowerState(Machine& machine, const xsd__anyType* value) {
  if (const auto* state = ValueAs<ns1__VirtualMachinePowerState_>(value)) {
    machine.powerState = static_cast<std::int32_t>(FromNativePowerState(state->__item));
  }
}

// Identifiers the layer does not list (a newer server's) give 0.
void SetGuestOs(Machine& machine, const xsd__anyType* value) {
  if (const std::string* text = TextOf(value)) machine.guest.guestOs = static_cast<std::int32_t>(FromNativeGuestOsId(*text));
}

void SetGuestFullName(Machine& machine, const xsd__anyType* value) {
  if (const std::string* text = TextOf(value)) machine.guest.guestFullName = *text;
}

void SetAnnotation(Machine& machine, const xsd__anyType* value) {
  // The conversion runs before the assignment, so a text that is not UTF-8 throws with the old
  // annotation still in place.
  if (const std::string* text = TextOf(value)) machine.annotation = Core::ConvertFromUtf8(*text);
}

void SetCustomValues(Machine& machine, const xsd__anyType* value) {
  const auto* values = ValueAs<ns1__ArrayOfCustomFieldValue>(value);
  if (values == nullptr) return;
  machine.customValues.clear();
  for (const ns1__CustomFieldValue* entry : values->CustomFieldValue) {
    // Only the string subtype is taken; an entry of another subtype, or a null one, is left out.
    // The number kept beside the text is the field's key, not its name.
    const auto* text = ValueAs<ns1__CustomFieldStringValue>(entry);
    if (text != nullptr) machine.customValues.emplace_back(text->key, Core::ConvertFromUtf8(text->value));
  }
}

void SetToolsStatus(Machine& machine, const xsd__anyType* value) {
  const auto* status = ValueAs<ns1__VirtualMachineToolsStatus_>(value);
  if (status == nullptr) return;
  // Both flags come from the one status, so at most one is true: toolsOk gives true and false,
  // toolsOld false and true, and a status such as toolsNotRunning clears both.
  machine.guest.toolsCurrent = status->__item == ns1__VirtualMachineToolsStatus__toolsOk;
  machine.guest.toolsOld = status->__item == ns1__VirtualMachineToolsStatus__toolsOld;
}

void SetGuestHostName(Machine& machine, const xsd__anyType* value) {
  if (const std::string* text = TextOf(value)) machine.guest.hostName = Core::ConvertFromUtf8(*text);
}

void SetGuestAddresses(Machine& machine, const xsd__anyType* value) {
  const auto* nics = ValueAs<ns1__ArrayOfGuestNicInfo>(value);
  if (nics == nullptr) return;
  // The addresses of all cards go into one list in card order, so which card owned an address is
  // no longer known; a card without addresses adds nothing.
  machine.guest.ipAddresses.clear();
  for (const ns1__GuestNicInfo* nic : nics->GuestNicInfo) {
    if (nic == nullptr) continue;
    machine.guest.ipAddresses.insert(machine.guest.ipAddresses.end(), nic->ipAddress.begin(), nic->ipAddress.end());
  }
}

void SetConnectionState(Machine& machine, const xsd__anyType* value) {
  if (const auto* state = ValueAs<ns1__VirtualMachineConnectionState_>(value)) {
    machine.connectionState = static_cast<std::int32_t>(FromNativeVmConnectionState(state->__item));
  }
}

// The one property whose absence also changes the field.
void SetFaultToleranceRole(Machine& machine, const xsd__anyType* value) {
  const auto* info = ValueAs<ns1__FaultToleranceConfigInfo>(value);
  // A null value gives 0, role 1 gives 1 and every other role gives 2, so roles 2 and 3 cannot be
  // told apart afterwards.
  machine.faultToleranceRole = info == nullptr ? 0 : info->role == 1 ? 1 : 2;
}

void SetFaultToleranceType(Machine& machine, const xsd__anyType* value) {
  if (const std::string* text = TextOf(value)) machine.faultToleranceType = OwnFaultToleranceType(*text);
}

void SetTemplate(Machine& machine, const xsd__anyType* value) {
  if (const auto* flag = ValueAs<xsd__boolean>(value)) machine.isTemplate = flag->__item;
}

// A physical-mode raw mapping counts as independent persistent.
void AddDiskFile(const ns1__VirtualDeviceBackingInfo* backing, std::vector<VirtualMachineDiskFile>& files) {
  if (const auto* flat = ValueAs<ns1__VirtualDiskFlatVer2BackingInfo>(backing)) {
    files.push_back({flat->fileName, static_cast<std::int32_t>(ParseDiskMode(flat->diskMode))});
    return;
  }
  // Backings of other kinds, and a null one, drop out at the test below without an entry. So does
  // a raw mapping without a compatibility mode, since nothing then tells which of the two branches
  // applies.
  const auto* raw = ValueAs<ns1__VirtualDiskRawDiskMappingVer1BackingInfo>(backing);
  if (raw == nullptr || raw->compatibilityMode == nullptr) return;
  // Physical mode ignores diskMode and records 2 outright; virtual mode needs diskMode, and
  // without it no file is listed.
  if (*raw->compatibilityMode == "physicalMode") {
    files.push_back({raw->fileName, 2});
  } else if (*raw->compatibilityMode == "virtualMode" && raw->diskMode != nullptr) {
    files.push_back({raw->fileName, static_cast<std::int32_t>(ParseDiskMode(*raw->diskMode))});
  }
}

// Built aside and swapped in at the end, so a failure leaves both fields as they were.
void SetDevices(Machine& machine, const xsd__anyType* value) {
  const auto* devices = ValueAs<ns1__ArrayOfVirtualDevice>(value);
  if (devices == nullptr) return;
  std::vector<NetAdapterRecord> adapters;
  std::vector<VirtualMachineDiskFile> files;
  for (const ns1__VirtualDevice* device : devices->VirtualDevice) {
    if (device == nullptr) continue;
    // This test is what makes the static_cast valid: the cast itself checks nothing.
    if (IsVirtualEthernetCard(device)) {
      adapters.push_back(ReadNetAdapter(static_cast<const ns1__VirtualEthernetCard&>(*device)));
    }
    // Runs for network cards as well, whose backing is neither of the two disk kinds and so adds
    // nothing.
    AddDiskFile(device->backing, files);
  }
  // Swapping these vectors does not throw, so the two fields change together; an array without
  // cards or disks leaves both empty.
  machine.networkAdapters.swap(adapters);
  machine.diskFiles.swap(files);
}

void SetExtraConfig(Machine& machine, const xsd__anyType* value) {
  const auto* options = ValueAs<ns1__ArrayOfOptionValue>(value);
  if (options == nullptr) return;
  machine.extraConfig.clear();
  for (const ns1__OptionValue* option : options->OptionValue) {
    if (option == nullptr) continue;
    // An option whose value is null or not a text is still entered, with an empty text, so the
    // presence of its key can be seen.
    const std::string* text = TextOf(option->value);
    machine.extraConfig.emplace(Utf8ToWide(option->key), text != nullptr ? Utf8ToWide(*text) : std::wstring());
  }
}

void SetDatastores(Machine& machine, const xsd__anyType* value) {
  const auto* refs = ValueAs<ns1__ArrayOfManagedObjectReference>(value);
  if (refs == nullptr) return;
  machine.datastoreIds.clear();
  for (const ns1__ManagedObjectReference* ref : refs->ManagedObjectReference) {
    if (ref != nullptr) machine.datastoreIds.push_back(ref->__item);
  }
}

}  // namespace

std::unique_ptr<RecordWrapper<VirtualMachine>> NewMachineWrapper() {
  // A key must be the exact property path, and its setter must expect the type the server sends:
  // ids go through CopyRef, texts through CopyText, and the storage sizes are xsd__long where
  // memory and CPU counts are xsd__int. A wrong pairing still compiles and then leaves the field
  // unset without an error.
  return MakeWrapper<VirtualMachine>({
      {"name", &SetName},
      {"parent", &CopyRef<&Machine::parentId>},
      {"resourcePool", &CopyRef<&Machine::resourcePoolId>},
      {"runtime.host", &CopyRef<&Machine::hostId>},
      {"effectiveRole", &SetEffectiveRole},
      {"config.uuid", &CopyText<&Machine::uuid>},
      {"config.instanceUuid", &CopyText<&Machine::instanceUuid>},
      {"runtime.powerState", &SetPowerState},
      {"config.hardware.memoryMB", &CopyNumber<xsd__int, std::int64_t, &Machine::memoryMB>},
      {"config.hardware.numCPU", &CopyNumber<xsd__int, std::int32_t, &Machine::cpuCount>},
      {"config.hardware.numCoresPerSocket", &CopyNumber<xsd__int, std::int32_t, &Machine::coresPerSocket>},
      {"config.guestFullName", &SetGuestFullName},
      {"config.guestId", &SetGuestOs},
      {"config.annotation", &SetAnnotation},
      {"value", &SetCustomValues},
      {"config.files.vmPathName", &CopyText<&Machine::vmxPath>},
      {"guest.toolsStatus", &SetToolsStatus},
      {"guest.hostName", &SetGuestHostName},
      {"guest.net", &SetGuestAddresses},
      {"summary.runtime.connectionState", &SetConnectionState},
      {"config.ftInfo", &SetFaultToleranceRole},
      {"config.flags.faultToleranceType", &SetFaultToleranceType},
      {"config.template", &SetTemplate},
      {"config.hardware.device", &SetDevices},
      {"config.version", &CopyText<&Machine::hardwareVersion>},
      {"config.extraConfig", &SetExtraConfig},
      {"summary.storage.committed", &CopyNumber<xsd__long, std::int64_t, &Machine::committedStorage>},
      {"summary.storage.uncommitted", &CopyNumber<xsd__long, std::int64_t, &Machine::uncommittedStorage>},
      {"datastore", &SetDatastores},
  });
}

}  // namespace VirtualWareRaw::detail
