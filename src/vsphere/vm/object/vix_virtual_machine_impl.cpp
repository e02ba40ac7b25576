#include "vsphere/vm/object/vix_virtual_machine_impl.h"

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "soapH.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/enum_conversions.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vm/power/inventory_moves.h"
#include "vsphere/vm/power/power_operations.h"
#include "vsphere/vm/snapshots/snapshot_operations.h"
#include "vsphere/vm/object/vm_config_reader.h"
#include "vsphere/vm/templates/not_implemented.h"

namespace VirtualWareRaw {
namespace {

const char* DirectoryPath(std::int32_t type) {
  switch (type) {
    case 0:
      return "config.files.logDirectory";
    case 1:
      return "config.files.snapshotDirectory";
    case 2:
      return "config.files.suspendDirectory";
    default:
      return nullptr;
  }
}

}  // namespace

VixVirtualMachineImpl::VixVirtualMachineImpl(std::string id, VixSupp* session,
                                             VixLeaseKeeperProvider* leaseKeeperProvider, const VirtualMachine& record,
                                             const VixApiVersion& version)
    : VMPropertyAccessor(std::move(id), session),
      uuid_(record.uuid),
      instanceUuid_(record.instanceUuid),
      version_(version),
      leaseKeeperProvider_(leaseKeeperProvider) {}

std::unique_ptr<VixVirtualMachineEx> VixVirtualMachineImpl::Clone() {
  return std::make_unique<VixVirtualMachineImpl>(*this);
}

std::unique_ptr<VixVirtualMachineEx> CreateVixVirtualMachine(const std::string& id, VixSupp* session,
                                                             VixLeaseKeeperProvider* leaseKeeperProvider,
                                                             const VirtualMachine& record,
                                                             const VixApiVersion& version) {
  SAFE_ASSERT(session && "supp");
  return std::make_unique<VixVirtualMachineImpl>(id, session, leaseKeeperProvider, record, version);
}

const VirtualMachine& VixVirtualMachineImpl::Description() {
  if (!description_) {
    auto machine = std::make_shared<VirtualMachine>();
    machine->id = Id();
    ReadVirtualMachineConfig(Session(), version_, ManagedObjectReference("VirtualMachine", Id()), *machine, nullptr);
    description_ = std::move(machine);
  }
  return *description_;
}

std::wstring VixVirtualMachineImpl::GetGuestOsName() { return Utf8ToWide(Description().guest.guestFullName); }

std::vector<CustomAttribute> VixVirtualMachineImpl::GetCustomAttrs() {
  std::vector<CustomAttribute> attributes;
  for (const auto& [key, value] : Description().customValues) attributes.push_back({key, value});
  return attributes;
}

std::string VixVirtualMachineImpl::GetExtraConfigurationValue(const std::string& key) {
  const ExtraConfiguration options = Description().extraConfig;
  const auto found = options.find(Utf8ToWide(key));
  return found == options.end() ? std::string() : Common::WideToNarrow(found->second);
}

std::string VixVirtualMachineImpl::GetUuid() {
  if (uuid_.empty()) uuid_ = Description().uuid;
  return uuid_;
}

std::string VixVirtualMachineImpl::GetInstanceUuid() {
  if (instanceUuid_.empty()) instanceUuid_ = Description().instanceUuid;
  return instanceUuid_;
}

VMPowerState VixVirtualMachineImpl::GetPowerState() {
  return FromNativePowerState(GetDynamicPropertyThrow<ns1__VirtualMachinePowerState_>("runtime.powerState")->__item);
}

std::string VixVirtualMachineImpl::GetIpAddress() {
  return GetDynamicPropertyThrow<xsd__string>("guest.ipAddress")->__item;
}

std::string VixVirtualMachineImpl::GetDirectory(std::int32_t type) {
  const char* path = DirectoryPath(type);
  if (path == nullptr) {
    const std::wstring text = Common::Format(
        std::wstring(Common::GetLocalizedString(Common::Msg::VsphereUnknownPathType)), std::to_wstring(type));
    throw Common::Error(COMMON_ERROR_LOCATION, kUnknownPathTypeErrorCode, text.c_str());
  }
  const auto* text = detail::ValueAs<xsd__string>(GetProperty(path));
  return text != nullptr ? text->__item : std::string();
}

// Servers before API version 5 know no firmware setting: BIOS.
std::int32_t VixVirtualMachineImpl::GetFirmwareType() {
  if (version_.major <= 4) return 0;
  const auto* text = detail::ValueAs<xsd__string>(GetProperty("config.firmware"));
  if (text == nullptr) return 0;
  const auto firmware =
      text->__item == "efi" ? ns1__GuestOsDescriptorFirmwareType__efi : ns1__GuestOsDescriptorFirmwareType__bios;
  return static_cast<std::int32_t>(FromNativeFirmwareType(firmware));
}

std::string VixVirtualMachineImpl::GetResourcePoolId() { return ReadVMResourcePoolId(Session(), Id()); }

// Servers before API version 4 know no change tracking.
bool VixVirtualMachineImpl::GetChangeBlockTracking() {
  if (version_.major <= 3) return false;
  const auto* enabled = detail::ValueAs<xsd__boolean>(GetProperty("config.changeTrackingEnabled"));
  return enabled != nullptr && enabled->__item;
}

// The listing's disks share one disk-areas object bound to the snapshot
// current now, so their contents are read as that snapshot keeps them.
DeviceCollections VixVirtualMachineImpl::ReadHardware() {
  const auto areas = std::make_shared<VixDiskAreas>(Id(), ReadCurrentSnapshotId(Session(), Id()).value_or(std::string()),
                                                    &Session(), leaseKeeperProvider_);
  return CollectDevices(*GetDynamicPropertyThrow<ns1__ArrayOfVirtualDevice>("config.hardware.device"), areas);
}

// Read once for the object's life: devices this object adds afterwards are
// listed by a new object.
void VixVirtualMachineImpl::RefreshDevices() {
  if (!devicesDirty_) return;
  DeviceCollections read = ReadHardware();
  devices_.videoCards = std::move(read.videoCards);
  devices_.networkAdapters = std::move(read.networkAdapters);
  devices_.floppies = std::move(read.floppies);
  devices_.serialPorts = std::move(read.serialPorts);
  devices_.parallelPorts = std::move(read.parallelPorts);
  devices_.usbControllers = std::move(read.usbControllers);
  devicesDirty_ = false;
}

std::string VixVirtualMachineImpl::Reconfigure(ns1__VirtualMachineConfigSpec& spec,
                                               const std::function<Common::Error(const Common::Error&)>& refused) {
  ManagedObjectReference machine("VirtualMachine", Id());
  ns1__ReconfigVMRequestType request;
  request._USCOREthis = &machine;
  request.spec = &spec;
  _ns1__ReconfigVM_USCORETaskResponse response;
  const Common::Error error =
      Session().Call(&VimBindingProxy::ReconfigVM_USCORETask, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet()) throw refused(error);
  return response.returnval != nullptr ? response.returnval->__item : std::string();
}

void VixVirtualMachineImpl::ReconfigureAndWait(ns1__VirtualMachineConfigSpec& spec, const std::string& taskName,
                                               const std::function<Common::Error(const Common::Error&)>& refused) {
  const std::string task = Reconfigure(spec, refused);
  Session().WaitForTaskResultId(taskName, task, 2147483647);
}

void VixVirtualMachineImpl::ReconfigureDescribed(ns1__VirtualMachineConfigSpec& spec, const std::string& taskName,
                                                 const std::function<Common::Error(const Common::Error&)>& refused) {
  ReconfigureAndWait(spec, taskName, refused);
  description_.reset();
}

void VixVirtualMachineImpl::Reload() {
  ManagedObjectReference machine("VirtualMachine", Id());
  ns1__ReloadRequestType request;
  request._USCOREthis = &machine;
  _ns1__ReloadResponse response;
  const Common::Error error =
      Session().Call(&VimBindingProxy::Reload, &request, response, CreateSoapFaultControl(0, 1));
  if (!error.IsSet()) return;
  const std::wstring text = Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereReloadFailed)),
                                           Session().GetLastFaultText());
  throw Common::Error(COMMON_ERROR_LOCATION, kReloadErrorCode, text.c_str()).SetCause(error);
}

void VixVirtualMachineImpl::RefreshStorageInfo() {
  if (version_.major < 4) return;
  ManagedObjectReference machine("VirtualMachine", Id());
  ns1__RefreshStorageInfoRequestType request;
  request._USCOREthis = &machine;
  _ns1__RefreshStorageInfoResponse response;
  const Common::Error error =
      Session().Call(&VimBindingProxy::RefreshStorageInfo, &request, response, CreateSoapFaultControl(0, 1));
  if (error.IsSet())
    throw Common::Error(COMMON_ERROR_LOCATION, kRefreshStorageErrorCode,
                        Common::GetLocalizedString(Common::Msg::VsphereRefreshStorageFailed))
        .SetCause(error);
}

// Read afresh every time, since disks change under the object.
std::unique_ptr<Iterator<VixDisk>> VixVirtualMachineImpl::GetHardDisks() {
  DeviceCollections read = ReadHardware();
  GiveDisksTheirControllers(read);
  devices_.diskControllers = std::move(read.diskControllers);
  return std::make_unique<ObjectsArrayIterator<VixDisk, VixDiskImpl>>(std::move(read.disks));
}

// The object does not own its session; the target only borrows it.
VMOperationTarget VixVirtualMachineImpl::OperationTarget() {
  return {std::shared_ptr<VixSupp>(std::shared_ptr<VixSupp>(), &Session()), Id(), [this] { return GetName(); }};
}

// None of these alters what the object keeps: power and pool are read live.
void VixVirtualMachineImpl::PowerOn() { PowerOnVM(OperationTarget()); }
void VixVirtualMachineImpl::PowerOff() { PowerOffVM(OperationTarget()); }
void VixVirtualMachineImpl::ShutdownGuest() { ShutdownVMGuest(OperationTarget()); }
void VixVirtualMachineImpl::MoveToFolder(const std::string& folderId) { MoveVMToFolder(OperationTarget(), folderId); }
void VixVirtualMachineImpl::MoveToResourcePool(const std::string& poolId) {
  MoveVMToResourcePool(OperationTarget(), poolId);
}

// Disk changes, the boot disk and controller changes come with the disk work.
std::string VixVirtualMachineImpl::CreateHardDisk(ControllerType, std::int64_t, std::int32_t, std::int32_t,
                                                  const std::wstring&, const std::string&, std::int32_t,
                                                  const ScsiControllerType*) {
  throw NotImplementedError(COMMON_ERROR_LOCATION);
}
void VixVirtualMachineImpl::AddHardDisk(ControllerType, std::int64_t, std::int32_t, std::int32_t, const std::string&,
                                        std::int32_t, const ScsiControllerType*) {
  throw NotImplementedError(COMMON_ERROR_LOCATION);
}
void VixVirtualMachineImpl::RemoveHardDisk(const std::string&) { throw NotImplementedError(COMMON_ERROR_LOCATION); }
void VixVirtualMachineImpl::AttachHardDisk(ControllerType, const std::string&, std::int64_t, std::int32_t, std::int32_t,
                                           std::uint32_t, const ScsiControllerType*) {
  throw NotImplementedError(COMMON_ERROR_LOCATION);
}
void VixVirtualMachineImpl::SetBootableDisk(ControllerType, std::int32_t, std::int32_t) {
  throw NotImplementedError(COMMON_ERROR_LOCATION);
}
std::unique_ptr<VixDiskController> VixVirtualMachineImpl::GetDiskControllerById(const std::string&) {
  throw NotImplementedError(COMMON_ERROR_LOCATION);
}
void VixVirtualMachineImpl::CreateSCSIController(ScsiControllerType, std::int32_t) {
  throw NotImplementedError(COMMON_ERROR_LOCATION);
}
void VixVirtualMachineImpl::RemoveSCSIControllerById(const std::string&) {
  throw NotImplementedError(COMMON_ERROR_LOCATION);
}
void VixVirtualMachineImpl::ChangeSCSIControllerType(const std::string&, ScsiControllerType) {
  throw NotImplementedError(COMMON_ERROR_LOCATION);
}

}  // namespace VirtualWareRaw
