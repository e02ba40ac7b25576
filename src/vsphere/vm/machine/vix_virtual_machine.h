#pragma once

// A virtual machine through the vSphere layer: what it is (name, guest,
// memory, processors, firmware, placement, extra configuration), its state,
// and its devices. A template (a machine described but not yet created)
// implements the same interface; operations that need the machine on the
// server throw 0x530062 "Not implemented" there. Lists given to fill are
// replaced.

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vsphere/guest/vix_guest_os.h"
#include "vsphere/connection/objects_array_iterator.h"
#include "vsphere/vm/devices/device_interfaces.h"
#include "vsphere/vm/devices/vix_disk.h"
#include "vsphere/vm/devices/vix_file.h"
#include "vsphere/vm/snapshots/vix_snapshot.h"
#include "vsphere/conversion/config_specs/vm_parameters.h"
#include "vsphere/vocabulary/guest_os_types.h"
#include "vsphere/vocabulary/virtualization_kinds.h"

namespace VirtualWareRaw {

class VixVirtualMachine {
 public:
  // AttachHardDisk's mode flags, as the disk attachers read them.
  static constexpr std::uint32_t ATTACH_NONPERSISTENT = VixAddDeviceSpec::kAttachNonPersistent;
  static constexpr std::uint32_t ATTACH_RAW_DISK_MAPPING = VixAddDeviceSpec::kAttachRawDiskMapping;
  static constexpr std::uint32_t ATTACH_CLONE = VixAddDeviceSpec::kAttachClone;
  static constexpr std::uint32_t ATTACH_DEPENDENT = VixAddDeviceSpec::kAttachDependent;

  virtual ~VixVirtualMachine() = default;

  // Identity and resources.
  virtual std::string GetId() = 0;
  virtual std::string GetHostId() = 0;
  virtual std::wstring GetName() = 0;
  virtual void SetName(const std::wstring& name) = 0;
  virtual std::wstring GetGuestOsName() = 0;
  virtual GuestOsType GetGuestOsId() = 0;
  virtual void SetGuestOsId(GuestOsType id) = 0;
  virtual std::uint64_t GetMemoryMB() = 0;
  virtual void SetMemoryMB(std::uint64_t memoryMB) = 0;
  virtual std::uint32_t GetProcessorsCount() = 0;
  virtual void SetProcessorsCount(std::uint32_t count) = 0;
  virtual std::uint32_t GetProcessorCoresCount() = 0;
  virtual void SetProcessorCoresCount(std::uint32_t count) = 0;
  virtual std::string GetVmxPath() = 0;
  // 0 log, 1 snapshot, 2 suspend directory.
  virtual std::string GetDirectory(std::int32_t type) = 0;
  virtual std::vector<std::string> GetDatastoreNames() = 0;
  virtual std::wstring GetAnnotation() = 0;
  virtual void SetAnnotation(const std::wstring& annotation) = 0;
  virtual std::vector<CustomAttribute> GetCustomAttrs() = 0;
  virtual void SetCustomAttr(const CustomAttribute& attribute) = 0;
  virtual std::vector<std::string> GetTags() = 0;
  virtual void SetTag(const std::string& tag) = 0;
  virtual void SetBootableDisk(ControllerType busType, std::int32_t controllerNumber, std::int32_t unitNumber) = 0;

  // State and guest.
  virtual VMPowerState GetPowerState() = 0;
  virtual std::string GetIpAddress() = 0;
  virtual void PowerOn() = 0;
  virtual void PowerOff() = 0;
  virtual void ShutdownGuest() = 0;
  virtual bool IsToolsCurrent() = 0;
  virtual bool IsToolsOld() = 0;
  virtual std::wstring GetGuestHostName() = 0;
  virtual std::vector<std::string> GetIpAddresses() = 0;
  virtual std::string GetUuid() = 0;
  virtual std::string GetInstanceUuid() = 0;
  virtual void SetInstanceUuid(const std::string& uuid) = 0;

  // Configuration.
  // 0 BIOS, 1 EFI.
  virtual std::int32_t GetFirmwareType() = 0;
  virtual void SetFirmwareType(std::int32_t type) = 0;
  // Sets the given keys; other keys stay.
  virtual void SetExtraConfiguration(const ExtraConfiguration& options) = 0;
  virtual void UpgradeHardware(const std::string& version) = 0;
  virtual bool IsTemplate() = 0;
  virtual std::uint64_t GetCommittedStorage() = 0;
  virtual std::uint64_t GetUncommittedStorage() = 0;
  virtual std::string GetHardwareVersion() = 0;
  virtual ExtraConfiguration GetExtraConfiguration() = 0;
  // By a UTF-8 key; empty when the key is absent.
  virtual std::string GetExtraConfigurationValue(const std::string& key) = 0;
  virtual std::string GetParentId() = 0;
  virtual void MoveToFolder(const std::string& folderId) = 0;
  virtual std::string GetResourcePoolId() = 0;
  virtual void MoveToResourcePool(const std::string& poolId) = 0;
  virtual bool GetChangeBlockTracking() = 0;
  virtual void SetChangeBlockTracking(bool enabled) = 0;
  virtual bool GetEfiSecureBoot() = 0;
  virtual void SetEfiSecureBoot(bool enabled) = 0;

  // Snapshots, read live each time. An empty name on creation is generated
  // from the current time; the new snapshot's id.
  virtual std::string CreateSnapshot(const std::wstring& name, const std::wstring& description, bool quiesce) = 0;
  // Its children stay.
  virtual void RemoveSnapshot(const std::string& snapshotId) = 0;
  virtual void RevertCurrentSnapshot() = 0;
  // Parents before their children; empty without snapshots.
  virtual std::list<std::string> GetAllSnapshotIDs() = 0;
  // A frozen copy: the snapshot's tree entry, configuration and disks.
  virtual std::unique_ptr<VixSnapshot> GetSnapshot(const std::string& snapshotId) = 0;
  virtual std::optional<std::string> GetCurrentSnapshot() = 0;
  // The current snapshot first, the root last; empty without a current one.
  virtual std::vector<std::unique_ptr<VixSnapshot>> GetSnapshotPathFromCurrent() = 0;
  virtual void RevertToSnapshot(const std::string& snapshotId) = 0;

  // Disks. The datastore name "" means the machine's own; the SCSI
  // controller type, when given, makes sure the bus has a controller.
  virtual std::string CreateHardDisk(ControllerType kind, std::int64_t capacityKB, std::int32_t busNumber,
                                     std::int32_t unitNumber, const std::wstring& diskName,
                                     const std::string& datastoreName, std::int32_t provisioning,
                                     const ScsiControllerType* controllerType) = 0;
  virtual void AddHardDisk(ControllerType kind, std::int64_t capacityKB, std::int32_t busNumber,
                           std::int32_t unitNumber, const std::string& filePath, std::int32_t provisioning,
                           const ScsiControllerType* controllerType) = 0;
  // The disk at the place; keepFile non-zero leaves its file on the datastore.
  virtual void RemoveHardDisk(ControllerType busType, std::int32_t busNumber, std::int32_t unitNumber,
                              std::int32_t keepFile) = 0;
  virtual std::unique_ptr<Iterator<VixDisk>> GetHardDisks() = 0;
  virtual void AttachHardDisk(ControllerType kind, const std::string& filePath, std::int64_t capacityKB,
                              std::int32_t busNumber, std::int32_t unitNumber, std::uint32_t mode,
                              const ScsiControllerType* controllerType) = 0;
  // Changes what is given (non-null) of the disk at the place: its capacity,
  // its I/O limit, its shares.
  virtual void ModifyHardDisk(ControllerType busType, std::int32_t busNumber, std::int32_t unitNumber,
                              const std::uint64_t* capacityKB, const std::int64_t* ioLimit,
                              const StorageIOShares* shares) = 0;

  // Other devices.
  virtual void CreateVMVideoCard(std::optional<std::int32_t> numDisplays, std::optional<std::int64_t> videoRamKB) = 0;
  virtual void EnumerateVMVideoCards(std::list<std::string>& ids) = 0;
  virtual std::unique_ptr<VixVMVideoCard> GetVMVideoCardById(const std::string& id) = 0;
  virtual void CreateNetAdapter(NetworkAdapterType type, const std::string& networkName, const std::string& macAddress,
                                bool startConnected) = 0;
  virtual void CreateDvsNetAdapter(NetworkAdapterType type, const std::string& switchUuid,
                                   const std::string& portgroupKey, const std::string& macAddress,
                                   bool startConnected) = 0;
  virtual void EnumerateNetworkAdapters(std::list<std::string>& ids) = 0;
  virtual std::unique_ptr<VixNetAdapter> GetNetAdapterById(const std::string& id) = 0;
  virtual void EnumerateCDRoms(std::list<std::string>& ids) = 0;
  virtual std::unique_ptr<VixCDRom> GetCDRomById(const std::string& id) = 0;
  // Unit -1: after the drives already there.
  virtual void CreateCDRom(std::int32_t type, const std::string& name, std::int32_t controllerNumber,
                           std::int32_t unitNumber) = 0;
  virtual std::list<std::string> EnumerateFloppies() = 0;
  virtual std::unique_ptr<VixFloppy> GetFloppyById(const std::string& id) = 0;
  virtual void CreateFloppy(std::int32_t type, const std::string& name) = 0;
  virtual std::list<std::string> EnumerateSerialPorts() = 0;
  virtual std::unique_ptr<VixSerialPort> GetSerialPortById(const std::string& id) = 0;
  virtual void CreateSerialPort(std::int32_t type, const std::string& name, bool yieldOnPoll) = 0;
  virtual std::list<std::string> EnumerateParallelPorts() = 0;
  virtual std::unique_ptr<VixParallelPort> GetParallelPortById(const std::string& id) = 0;
  virtual void CreateParallelPort(std::int32_t type, const std::string& name) = 0;
  virtual std::list<std::string> EnumerateSCSIControllers() = 0;
  virtual std::unique_ptr<VixDiskController> GetDiskControllerById(const std::string& id) = 0;
  virtual void GetControllersWithType(ControllerType kind, std::vector<std::shared_ptr<VixDiskController>>& out) = 0;
  // A clash with a controller already on the bus is the host's to refuse.
  virtual void CreateSCSIController(ScsiControllerType type, std::int32_t busNumber) = 0;
  virtual void RemoveSCSIControllerById(const std::string& id) = 0;
  virtual void ChangeSCSIControllerType(const std::string& id, ScsiControllerType type) = 0;
  virtual std::list<std::string> EnumerateUsbControllers() = 0;
  virtual std::unique_ptr<VixUsbController> GetUsbControllerById(const std::string& id) = 0;
  // 1 USB 2, 2 USB 3.
  virtual void CreateUsbController(std::int32_t type) = 0;
  // The machine's files as its host lists them now, in the host's order.
  virtual std::unique_ptr<Iterator<VixFile>> GetFiles() = 0;
  virtual void Reload() = 0;

  // The guest system, opened with these credentials on a session of its
  // own once the host has accepted them; see CreateVixGuestOS.
  virtual std::unique_ptr<VixGuestOS> LoginToGuest(const std::wstring& userName, const std::wstring& password) = 0;
};

// An existing machine as the client hands it out: copies are independent
// objects on the same session.
class VixVirtualMachineEx : public VixVirtualMachine, public Cloner<VixVirtualMachineEx> {};

struct VirtualMachine;
struct VixApiVersion;
class VixVMUploadController;
class VixLeaseKeeperProvider;

// The object of the machine with that managed-object id. The session and the
// provider stay the caller's and must outlive it; of the record only the
// uuid and instance uuid are taken (empty ones are read when first asked).
std::unique_ptr<VixVirtualMachineEx> CreateVixVirtualMachine(const std::string& id, VixSupp* session,
                                                             VixLeaseKeeperProvider* leaseKeeperProvider,
                                                             const VirtualMachine& record,
                                                             const VixApiVersion& version);

// A machine described through the machine interface, created on request.
class VixVirtualMachineTemplate : public VixVirtualMachine {
 public:
  // Creates the machine on the server; its managed-object id.
  virtual std::string CreateVirtualMachine() = 0;
  // Imports the machine as an OVF entity whose disks the caller uploads
  // through the controller; null when the server answers with no lease.
  virtual std::unique_ptr<VixVMUploadController> CreateUploadableVirtualMachine() = 0;
};

}  // namespace VirtualWareRaw
