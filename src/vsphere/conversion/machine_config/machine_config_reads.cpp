/*
 * Asks the server for a version-dependent list of property paths of one object and copies what
 * comes back into a VirtualMachine record. ReadMachineConfig builds the object and property specs
 * and hands them to RetrieveContents, whose reply reaches ApplyMachineConfig through a dispatcher
 * keyed by the object's type. ApplyMachineConfig makes no version checks, since a path that was
 * not asked reads like an absent property. A new field therefore needs a path in
 * MachineConfigPaths as well as a line in ApplyMachineConfig.
 */
#include "vsphere/conversion/machine_config/machine_config_reads.h"

#include <functional>
#include <memory>

#include "core/error/safe_assert.h"
#include "core/strings/text_conversion.h"
#include "soapH.h"
#include "vsphere/connection/collector/property_collector.h"
#include "vsphere/connection/collector/result_handlers.h"
#include "vsphere/connection/collector/spec_builders.h"
#include "vsphere/conversion/guest_os_ids.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/conversion/machine_config/device_list.h"
#include "vsphere/connection/value_as.h"
#include "vsphere/records/property_accessor.h"

namespace VirtualWareRaw {
namespace {

using detail::ValueAs;

constexpr char kMachineType[] = "VirtualMachine";

bool HasSecureBoot(const VixApiVersion& version) {
  // 6.5 and 6.7 pass by the second test and 7.0 by the first; 6.0 fails both. A test of the minor
  // number alone would turn 7.0 away.
  return version.major > 6 || (version.major == 6 && version.minor >= 5);
}

// Null means absent or not a string. An empty text is not null, so it does overwrite the caller's
// field. The pointer leads into the property value itself and must be used while that value lives.
const std::string* ConfigText(VixPropertyAccessor& values, const char* path) {
  const auto* text = ValueAs<xsd__string>(values.GetProperty(path));
  return text != nullptr ? &text->__item : nullptr;
}

// Wrapped has to match the type the value arrives in: counts are read as xsd__int, storage sizes
// as xsd__long and flags as xsd__boolean. With the wrong wrapper the field would silently keep its
// old value.
template <class Wrapped, class Target>
void CopyConfigNumber(VixPropertyAccessor& values, const char* path, Target& target) {
  if (const auto* number = ValueAs<Wrapped>(values.GetProperty(path))) target = static_cast<Target>(number->__item);
}

// An identifier this layer does not list counts as "otherGuest".
std::int32_t OwnGuestOs(const std::string& identifier) {
  GuestOsType own = FromNativeGuestOsId(identifier);
  // The enum's zero value marks an identifier without a match.
  if (own == GuestOsType{}) own = FromNativeGuestOsId("otherGuest");
  return static_cast<std::int32_t>(own);
}

void ApplyGuest(VixPropertyAccessor& values, VirtualMachine& machine) {
  if (const auto* status = ValueAs<ns1__VirtualMachineToolsStatus_>(values.GetProperty("guest.toolsStatus"))) {
    // Both flags are set from the same status, so they are never both true, and a status such as
    // toolsNotRunning clears both.
    machine.guest.toolsCurrent = status->__item == ns1__VirtualMachineToolsStatus__toolsOk;
    machine.guest.toolsOld = status->__item == ns1__VirtualMachineToolsStatus__toolsOld;
  }
  if (const std::string* text = ConfigText(values, "guest.hostName")) machine.guest.hostName = Utf8ToWide(*text);
  if (const auto* nics = ValueAs<ns1__ArrayOfGuestNicInfo>(values.GetProperty("guest.net"))) {
    // Cleared only once a list has arrived, so a reply without "guest.net" keeps the addresses
    // already in the record.
    machine.guest.ipAddresses.clear();
    // The addresses of all adapters go into one flat list in server order: an adapter with two
    // addresses followed by one with a single address gives three entries, and which adapter had
    // which is lost.
    for (const ns1__GuestNicInfo* nic : nics->GuestNicInfo)
      if (nic != nullptr)
        machine.guest.ipAddresses.insert(machine.guest.ipAddresses.end(), nic->ipAddress.begin(), nic->ipAddress.end());
  }
  if (const auto* host = ValueAs<ns1__ManagedObjectReference>(values.GetProperty("runtime.host")))
    machine.hostId = host->__item;
}

void ApplyCustomValues(VixPropertyAccessor& values, VirtualMachine& machine) {
  const auto* custom = ValueAs<ns1__ArrayOfCustomFieldValue>(values.GetProperty("value"));
  if (custom == nullptr) return;
  machine.customValues.clear();
  // Only string values are taken over, as pairs of the field's numeric key and its text; entries
  // of another type are passed by.
  for (const ns1__CustomFieldValue* entry : custom->CustomFieldValue)
    if (const auto* text = ValueAs<ns1__CustomFieldStringValue>(entry))
      machine.customValues.emplace_back(text->key, Utf8ToWide(text->value));
}

// Always emptied first: a machine without datastores lists none.
void ApplyDatastoreNames(VixPropertyAccessor& values, VirtualMachine& machine) {
  machine.datastoreNames.clear();
  const auto* pairs =
      ValueAs<ns1__ArrayOfVirtualMachineConfigInfoDatastoreUrlPair>(values.GetProperty("config.datastoreUrl"));
  if (pairs == nullptr) return;
  for (const auto* pair : pairs->VirtualMachineConfigInfoDatastoreUrlPair)
    if (pair != nullptr) machine.datastoreNames.push_back(pair->name);
}

// The first value of a key counts; the map is added to, not replaced.
void ApplyExtraConfig(VixPropertyAccessor& values, VirtualMachine& machine) {
  const auto* options = ValueAs<ns1__ArrayOfOptionValue>(values.GetProperty("config.extraConfig"));
  if (options == nullptr) return;
  for (const ns1__OptionValue* option : options->OptionValue) {
    if (option == nullptr) continue;
    const auto* text = ValueAs<xsd__string>(option->value);
    // emplace leaves an existing key alone, including one set before this call, so filling the
    // same record twice keeps the older values. An option whose value is not a string is still
    // entered, with an empty text.
    machine.extraConfig.emplace(Utf8ToWide(option->key), text != nullptr ? Utf8ToWide(text->__item) : L"");
  }
}

}  // namespace

// For version 5.1 without devices a machine gets 23 paths; a snapshot gets 16, as the five guest,
// snapshot and runtime paths and the two storage paths drop out.
std::vector<std::string> MachineConfigPaths(const std::string& objectType, const VixApiVersion& version,
                                            bool withDevices) {
  std::vector<std::string> paths{"config.name", "config.uuid"};
  // RetrieveProperties answers a path it does not know with a fault for the whole call, so one
  // path too many for an old server would cost all the other values too.
  if (version.major >= 4) paths.insert(paths.end(), {"config.instanceUuid", "config.changeTrackingEnabled"});
  paths.insert(paths.end(), {"config.hardware.memoryMB", "config.hardware.numCPU"});
  if (version.major >= 5) paths.push_back("config.hardware.numCoresPerSocket");
  paths.insert(paths.end(), {"config.guestFullName", "config.guestId", "config.files.vmPathName", "config.template"});
  // A snapshot keeps no guest, runtime or storage state of its own.
  if (objectType == kMachineType) {
    paths.insert(paths.end(),
                 {"guest.toolsStatus", "guest.hostName", "guest.net", "snapshot.currentSnapshot", "runtime.host"});
    if (version.major >= 4) paths.insert(paths.end(), {"summary.storage.committed", "summary.storage.uncommitted"});
  }
  paths.insert(paths.end(), {"config.datastoreUrl", "config.annotation", "value"});
  if (withDevices) paths.push_back("config.hardware.device");
  paths.insert(paths.end(), {"config.version", "config.extraConfig"});
  if (HasSecureBoot(version)) paths.push_back("config.bootOptions.efiSecureBootEnabled");
  return paths;
}

void ApplyMachineConfig(ns1__ObjectContent& content, VirtualMachine& machine,
                        std::optional<std::vector<DeviceRecord>>* devices) {
  StaticVixAccessor values(content.propSet);
  if (const std::string* text = ConfigText(values, "config.guestFullName")) machine.guest.guestFullName = *text;
  if (const std::string* text = ConfigText(values, "config.guestId")) machine.guest.guestOs = OwnGuestOs(*text);
  if (const std::string* text = ConfigText(values, "config.name")) machine.name = DecodeName(*text);
  CopyConfigNumber<xsd__int>(values, "config.hardware.memoryMB", machine.memoryMB);
  CopyConfigNumber<xsd__int>(values, "config.hardware.numCPU", machine.cpuCount);
  CopyConfigNumber<xsd__int>(values, "config.hardware.numCoresPerSocket", machine.coresPerSocket);
  if (const std::string* text = ConfigText(values, "config.files.vmPathName")) machine.vmxPath = *text;
  CopyConfigNumber<xsd__boolean>(values, "config.template", machine.isTemplate);
  ApplyGuest(values, machine);
  if (const std::string* text = ConfigText(values, "config.uuid")) machine.uuid = *text;
  if (const std::string* text = ConfigText(values, "config.instanceUuid")) machine.instanceUuid = *text;
  if (const std::string* text = ConfigText(values, "config.annotation")) machine.annotation = Utf8ToWide(*text);
  ApplyCustomValues(values, machine);
  CopyConfigNumber<xsd__boolean>(values, "config.bootOptions.efiSecureBootEnabled", machine.efiSecureBoot);
  ApplyDatastoreNames(values, machine);
  // The pointer says whether devices are wanted, the optional whether a list came. An optional
  // that was empty before and still is means no list arrived, while an empty list gives an engaged
  // optional.
  if (devices != nullptr) {
    if (const auto* list = ValueAs<ns1__ArrayOfVirtualDevice>(values.GetProperty("config.hardware.device")))
      *devices = ReadDeviceRecords(*list);
  }
  const std::string* version = ConfigText(values, "config.version");
  // "config.version" is asked for at every API version, so its absence is worth a report. The null
  // check below lets the rest of the record be filled even then.
  SAFE_ASSERT(version && "Version expected allway present");
  if (version != nullptr) machine.hardwareVersion = *version;
  CopyConfigNumber<xsd__long>(values, "summary.storage.committed", machine.committedStorage);
  CopyConfigNumber<xsd__long>(values, "summary.storage.uncommitted", machine.uncommittedStorage);
  CopyConfigNumber<xsd__boolean>(values, "config.changeTrackingEnabled", machine.changeTracking);
  ApplyExtraConfig(values, machine);
}

void ReadMachineConfig(VixSupp& session, const VixApiVersion& version, const ns1__ManagedObjectReference& object,
                       VirtualMachine& machine, std::optional<std::vector<DeviceRecord>>* devices) {
  // The spec is built from a non-const pointer while the caller's reference is const, hence the
  // copy. It has to live until RetrieveContents has returned.
  ns1__ManagedObjectReference start = object;
  CombinedPropertySpec<ns1__ObjectSpec> objectSpecs;
  // The empty callback adds no selection specs, so the read stays at this one object and does not
  // walk on to others.
  objectSpecs.Add(MakeObjectSpec(&start, false, [](std::vector<ns1__SelectionSpec*>&) {}));
  CombinedPropertySpec<ns1__PropertySpec> propertySpecs;
  propertySpecs.Add(MakePropertySpec(object.type, false, MachineConfigPaths(object.type, version, devices != nullptr)));
  // The key is the same type name that the property spec asks for, so the returned object finds
  // this handler whether it is a machine or a snapshot.
  const ObjectTypeDispatcher<ns1__ObjectContent> dispatcher({{object.type, [&](ns1__ObjectContent* content) {
                                                                SAFE_ASSERT(content);
                                                                if (content != nullptr)
                                                                  ApplyMachineConfig(*content, machine, devices);
                                                              }}});
  // The session is the caller's; the handle only lends it for the call.
  const std::shared_ptr<VixSupp> lent(&session, [](VixSupp*) {});
  // The specs go by reference and the handler captures the record by reference, so all of them
  // must stay alive until this call is done.
  RetrieveContents(lent, std::ref(objectSpecs), std::ref(propertySpecs), MakeContentsHandler(dispatcher, {}));
}

}  // namespace VirtualWareRaw
