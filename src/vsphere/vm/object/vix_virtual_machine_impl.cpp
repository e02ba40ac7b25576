/*
 * Answers questions about one virtual machine and changes it through vSphere calls on a session it
 * borrows. Some answers come from a description read on first need and then kept; others, such as
 * power state, directories and firmware, are asked for on each call. Devices split in a similar
 * way: GetHardDisks reads afresh, while RefreshDevices reads network adapters, video cards and the
 * like once. Disk and controller work is handed to helpers that take this object and come back to
 * its read and reconfigure methods. A disk change made through ReconfigureDescribed drops the kept
 * description, so the next question reads it again.
 */
#include "vsphere/vm/object/vix_virtual_machine_impl.h"

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "vsphere/connection/calls/machine_calls.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vm/machine_disks/disk_changes.h"
#include "vsphere/vm/machine_disks/disk_controllers.h"
#include "vsphere/vm/machine_disks/disk_creation.h"
#include "vsphere/vm/machine_disks/disk_lookup.h"
#include "vsphere/conversion/machine_config/machine_reads.h"
#include "vsphere/vm/object/vm_config_reader.h"
#include "vsphere/conversion/reply_values.h"
#include "vsphere/vm/power/inventory_moves.h"
#include "vsphere/vm/power/power_operations.h"
#include "vsphere/vm/snapshots/snapshot_operations.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

// Types 0, 1 and 2 give the property paths of the log, snapshot and suspend directories. Any other
// number gives null, which GetDirectory turns into an error naming that number.
const char* DirectoryPath(std::int32_t type) {
  switch (type) {
    case 0:
      return VirtualMachineNames::kConfigFilesLogDirectory;
    case 1:
      return VirtualMachineNames::kConfigFilesSnapshotDirectory;
    case 2:
      return VirtualMachineNames::kConfigFilesSuspendDirectory;
    default:
      return nullptr;
  }
}

}  // namespace

// Only the two uuids are taken from the record; everything else is read by Description when first
// needed. The session is not owned and must outlive this object.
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
  // Later calls pass the session on by reference, so it has to be there from the start.
  SAFE_ASSERT(session && "supp");
  return std::make_unique<VixVirtualMachineImpl>(id, session, leaseKeeperProvider, record, version);
}

const VirtualMachine& VixVirtualMachineImpl::Description() {
  if (!description_) {
    // The description is filled in a local object and kept only when the read has succeeded. If
    // the read throws, nothing half filled stays behind and the next call tries again.
    auto machine = std::make_shared<VirtualMachine>();
    machine->id = Id();
    ReadVirtualMachineConfig(Session(), version_, Ref::Vm(Id()), *machine, nullptr);
    description_ = std::move(machine);
  }
  // The reference is good only until ReconfigureDescribed drops the description, so copy whatever
  // must outlast a disk change.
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
  // A key that is not there and a key set to empty text give the same answer.
  return found == options.end() ? std::string() : Common::WideToNarrow(found->second);
}

std::string VixVirtualMachineImpl::GetUuid() {
  // An empty uuid means not known yet. Once filled it stays, even after the description has been
  // dropped.
  if (uuid_.empty()) uuid_ = Description().uuid;
  return uuid_;
}

std::string VixVirtualMachineImpl::GetInstanceUuid() {
  // Filled in the same way as the uuid: from the record if it had one, otherwise from the
  // description on first use.
  if (instanceUuid_.empty()) instanceUuid_ = Description().instanceUuid;
  return instanceUuid_;
}

VMPowerState VixVirtualMachineImpl::GetPowerState() { return ReadPowerState(*this); }

std::string VixVirtualMachineImpl::GetIpAddress() { return ReadGuestIpAddress(*this); }

std::string VixVirtualMachineImpl::GetDirectory(std::int32_t type) {
  const char* path = DirectoryPath(type);
  if (path == nullptr) {
    const std::wstring text = Common::Format(
        std::wstring(Common::GetLocalizedString(Common::Msg::VsphereUnknownPathType)), std::to_wstring(type));
    throw Common::Error(COMMON_ERROR_LOCATION, kUnknownPathTypeErrorCode, text.c_str());
  }
  // A property without a text value gives an empty string, not an error; only an unknown type
  // number throws.
  return TextValue(GetProperty(path)).value_or(std::string());
}

// Servers before API version 5 know no firmware setting: BIOS.
std::int32_t VixVirtualMachineImpl::GetFirmwareType() {
  // Version 4.1 has major 4 and gets 0 without a request. From 5 on the property is read, and a
  // missing value gives 0 as well.
  if (version_.major <= 4) return 0;
  const std::optional<std::string> text = TextValue(GetProperty(VirtualMachineNames::kConfigFirmware));
  if (!text) return 0;
  return static_cast<std::int32_t>(FirmwareTypeOfText(*text));
}

std::string VixVirtualMachineImpl::GetResourcePoolId() { return ReadVMResourcePoolId(Session(), Id()); }

// Servers before API version 4 know no change tracking.
bool VixVirtualMachineImpl::GetChangeBlockTracking() {
  if (version_.major <= 3) return false;
  // A host that sends no value counts as tracking switched off.
  return BooleanValue(GetProperty(VirtualMachineNames::kConfigChangeTrackingEnabled)).value_or(false);
}

// The listing's disks share one disk-areas object bound to the snapshot
// current now, so their contents are read as that snapshot keeps them.
DeviceCollections VixVirtualMachineImpl::ReadHardware() {
  // A machine without a current snapshot still gets areas, bound to an empty snapshot id. Each
  // disk shares ownership of them, so they last as long as the last disk of this read, and a
  // snapshot taken later does not change what those disks are bound to.
  const auto areas = std::make_shared<VixDiskAreas>(Id(), ReadCurrentSnapshotId(Session(), Id()).value_or(std::string()),
                                                    &Session(), leaseKeeperProvider_);
  return CollectDevices(ReadMachineDeviceRecords(*this), areas);
}

// Read once for the object's life: devices this object adds afterwards are
// listed by a new object.
void VixVirtualMachineImpl::RefreshDevices() {
  // Does nothing once a read has succeeded, so callers can run it before each access to the kept
  // devices.
  if (!devicesDirty_) return;
  DeviceCollections read = ReadHardware();
  // The disks and disk controllers of this read are let go here; GetHardDisks makes its own read
  // for both.
  devices_.videoCards = std::move(read.videoCards);
  devices_.networkAdapters = std::move(read.networkAdapters);
  devices_.floppies = std::move(read.floppies);
  devices_.serialPorts = std::move(read.serialPorts);
  devices_.parallelPorts = std::move(read.parallelPorts);
  devices_.usbControllers = std::move(read.usbControllers);
  // Cleared last, so that a read that throws is repeated at the next call.
  devicesDirty_ = false;
}

// Leaves the kept description in place. Use it for changes the description does not reflect, and
// ReconfigureDescribed for those it does.
void VixVirtualMachineImpl::ReconfigureAndWait(VixVMConfigSpec& config, const std::string& taskName,
                                               const CallError& refused) {
  Calls::ReconfigVM(Session(), Id(), *config.GetSpec(), taskName, refused);
}

void VixVirtualMachineImpl::ReconfigureDescribed(VixVMConfigSpec& config, const std::string& taskName,
                                                 const CallError& refused) {
  ReconfigureAndWait(config, taskName, refused);
  // Reached only when the reconfiguration went through; if it throws, the kept description stays.
  description_.reset();
}

// Only the host's side is reloaded: the description and devices this object already keeps are not
// dropped.
void VixVirtualMachineImpl::Reload() {
  Calls::ReloadVM(Session(), Id(),
                  CallError(COMMON_ERROR_LOCATION, kReloadErrorCode, Common::Msg::VsphereReloadFailed, kFaultText));
}

std::unique_ptr<VixGuestOS> VixVirtualMachineImpl::LoginToGuest(const std::wstring& userName,
                                                                 const std::wstring& password) {
  Calls::GuestCredentials credentials(Common::WideToNarrow(userName), Common::WideToNarrow(password));
  // A session of the guest's own, so that its calls never meet the machine's.
  std::shared_ptr<VixSupp> session = Session().Clone();
  // The guest object takes shared ownership of the cloned session, so that session does not end
  // with this machine object. The credentials are moved into it and not kept here.
  return CreateVixGuestOS(std::move(session), Id(), std::move(credentials));
}

void VixVirtualMachineImpl::RefreshStorageInfo() {
  // The storage refresh call came with API version 4. A 3.5 server is skipped without an error, a
  // 4.0 server gets the request.
  if (version_.major < 4) return;
  Calls::RefreshStorageInfo(
      Session(), Id(),
      CallError(COMMON_ERROR_LOCATION, kRefreshStorageErrorCode, Common::Msg::VsphereRefreshStorageFailed));
}

// Read afresh every time, since disks change under the object.
std::unique_ptr<Iterator<VixDisk>> VixVirtualMachineImpl::GetHardDisks() {
  DeviceCollections read = ReadHardware();
  // Must come before the controllers are moved away below, because the disks are matched against
  // that list. Each disk then owns a copy of its controller and no longer depends on the list.
  GiveDisksTheirControllers(read);
  // Replaces the object's kept controller list, so references and pointers into the earlier list
  // are no longer valid.
  devices_.diskControllers = std::move(read.diskControllers);
  // The iterator takes over the disks themselves, so later reads or changes of this object do not
  // disturb it.
  return std::make_unique<ObjectsArrayIterator<VixDisk, VixDiskImpl>>(std::move(read.disks));
}

// The object does not own its session; the target only borrows it.
VMOperationTarget VixVirtualMachineImpl::OperationTarget() {
  // The shared pointer is built on an empty owner: it points at the session but counts no
  // references and never deletes it. The name is fetched only when the operation asks for it.
  // Since that function captures this object, the target must not outlive it; the power and move
  // methods below use theirs within the one call.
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

// Disks and their controllers: the work lives in vm/machine_disks.
std::string VixVirtualMachineImpl::CreateHardDisk(ControllerType kind, std::int64_t capacityKB, std::int32_t busNumber,
                                                  std::int32_t unitNumber, const std::wstring& diskName,
                                                  const std::string& datastoreName, std::int32_t provisioning,
                                                  const ScsiControllerType* controllerType) {
  // The helper holds just a reference to this machine, so it is made for the one call and dropped.
  // The controller model may be null, meaning the caller names none, and is passed on as it is.
  return DiskCreation(*this).Create(kind, capacityKB, busNumber, unitNumber, diskName, datastoreName, provisioning,
                                    controllerType);
}
void VixVirtualMachineImpl::AddHardDisk(ControllerType kind, std::int64_t capacityKB, std::int32_t busNumber,
                                        std::int32_t unitNumber, const std::string& filePath, std::int32_t provisioning,
                                        const ScsiControllerType* controllerType) {
  DiskCreation(*this).Add(kind, capacityKB, busNumber, unitNumber, filePath, provisioning, controllerType);
}
void VixVirtualMachineImpl::AttachHardDisk(ControllerType kind, const std::string& filePath, std::int64_t capacityKB,
                                           std::int32_t busNumber, std::int32_t unitNumber, std::uint32_t mode,
                                           const ScsiControllerType* controllerType) {
  // The same model pointer matters more here than for a new disk: on SCSI, SATA and NVMe it
  // decides which controller the bus must have or gets.
  DiskCreation(*this).Attach(kind, filePath, capacityKB, busNumber, unitNumber, mode, controllerType);
}
void VixVirtualMachineImpl::RemoveHardDisk(ControllerType busType, std::int32_t busNumber, std::int32_t unitNumber,
                                           std::int32_t keepFile) {
  // The namespace is needed because the plain name would find this member function instead of the
  // free one. Any nonzero keepFile is passed on as true.
  VirtualWareRaw::RemoveHardDisk(*this, busType, busNumber, unitNumber, keepFile != 0);
}
void VixVirtualMachineImpl::ModifyHardDisk(ControllerType busType, std::int32_t busNumber, std::int32_t unitNumber,
                                           const std::uint64_t* capacityKB, const std::int64_t* ioLimit,
                                           const StorageIOShares* shares) {
  // The three pointers are handed on unchanged, null ones included. The namespace again picks the
  // free function over the member.
  VirtualWareRaw::ModifyHardDisk(*this, busType, busNumber, unitNumber, capacityKB, ioLimit, shares);
}
void VixVirtualMachineImpl::SetBootableDisk(ControllerType busType, std::int32_t controllerNumber,
                                            std::int32_t unitNumber) {
  // The place is turned into a device key first, from a fresh read. When no disk is there
  // GetHardDiskKey throws, so the boot setting is not touched. A disk without a controller can be
  // reached here as IDE bus 0.
  VirtualWareRaw::SetBootableDisk(*this, GetHardDiskKey(*this, busType, controllerNumber, unitNumber));
}
std::unique_ptr<VixDiskController> VixVirtualMachineImpl::GetDiskControllerById(const std::string& id) {
  // Controller work uses a helper made for each call around this object, like the disk work. The
  // methods from here on do not touch the kept controller list themselves; they leave that to the
  // helper.
  return DiskControllers(*this).ById(id);
}
void VixVirtualMachineImpl::GetControllersWithType(ControllerType kind,
                                                   std::vector<std::shared_ptr<VixDiskController>>& out) {
  DiskControllers(*this).OfBusType(kind, out);
}
void VixVirtualMachineImpl::CreateSCSIController(ScsiControllerType type, std::int32_t busNumber) {
  DiskControllers(*this).CreateScsi(type, busNumber);
}
void VixVirtualMachineImpl::RemoveSCSIControllerById(const std::string& id) { DiskControllers(*this).Remove(id); }
void VixVirtualMachineImpl::ChangeSCSIControllerType(const std::string& id, ScsiControllerType type) {
  DiskControllers(*this).ChangeScsiModel(id, type);
}

}  // namespace VirtualWareRaw
