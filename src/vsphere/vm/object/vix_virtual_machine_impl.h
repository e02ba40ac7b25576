/*
 * Presents one virtual machine as an object over an id and a session. Getters defined inline
 * answer from the record that Description() returns, apart from GetId, while setters go to the
 * server as changes and, where the record holds the changed value, drop it. Device look-ups by id
 * search collections kept beside that record, so the two caches age separately. Both live in the
 * object without locking, and a getter may fill or replace them.
 */
#pragma once

// The object of one existing virtual machine. Its description is read once,
// on first use, and kept until one of the object's own changes alters what
// it holds; the simple devices are read once for the object's life; state
// that moves on the host (power, guest address, directories, firmware,
// resource pool, change tracking) is read live on every call. Copies share
// the description already read and copy everything else. One thread uses an
// object at a time.

#include <functional>
#include <memory>
#include <string>

#include "core/error/error.h"
#include "vsphere/connection/calls/call_error.h"
#include "vsphere/records/api_version.h"
#include "vsphere/records/machines_view.h"
#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"
#include "vsphere/conversion/device_specs/vix_add_device_spec.h"
#include "vsphere/vm/machine/vix_virtual_machine.h"
#include "vsphere/vm/object/device_collections.h"
#include "vsphere/connection/vm_property_accessor.h"
#include "vsphere/vm/power/vm_operation_target.h"

namespace VirtualWareRaw {

// The first base is the interface callers see; the second supplies the id, the session and the
// live property reads that the methods build on.
class VixVirtualMachineImpl final : public VixVirtualMachineEx, public VMPropertyAccessor {
 public:
  VixVirtualMachineImpl(std::string id, VixSupp* session, VixLeaseKeeperProvider* leaseKeeperProvider,
                        const VirtualMachine& record, const VixApiVersion& version);

  std::unique_ptr<VixVirtualMachineEx> Clone() override;

  // Answered from the accessor's own id, so it needs no description and works even when the server
  // can't be read.
  std::string GetId() override { return Id(); }
  // As old as the kept record: if the machine moves to another host by other means, the earlier
  // host is reported until the description is dropped.
  std::string GetHostId() override { return Description().hostId; }
  // Returned by value on purpose. A setter may drop the record, and a reference into it would then
  // dangle.
  std::wstring GetName() override { return Description().name; }
  // Drops the description after the change, so the next GetName brings the new name from the
  // server instead of the kept one.
  void SetName(const std::wstring& name) override;
  std::wstring GetGuestOsName() override;
  // The record holds the guest system as a plain value that is cast unchecked, so its numbering
  // must stay in step with GuestOsType.
  GuestOsType GetGuestOsId() override { return static_cast<GuestOsType>(Description().guest.guestOs); }
  void SetGuestOsId(GuestOsType id) override;
  std::uint64_t GetMemoryMB() override { return static_cast<std::uint64_t>(Description().memoryMB); }
  // Zero is asserted against, and the amount goes out as a signed 64-bit number.
  void SetMemoryMB(std::uint64_t memoryMB) override;
  std::uint32_t GetProcessorsCount() override { return static_cast<std::uint32_t>(Description().cpuCount); }
  // Sets the total over all sockets; zero is asserted against.
  void SetProcessorsCount(std::uint32_t count) override;
  std::uint32_t GetProcessorCoresCount() override { return static_cast<std::uint32_t>(Description().coresPerSocket); }
  // Sets cores per socket, not a total: with 8 processors, a count of 4 makes 2 sockets. The
  // processor count itself is not sent along, so changing both takes two calls and two tasks.
  void SetProcessorCoresCount(std::uint32_t count) override;
  std::string GetVmxPath() override { return Description().vmxPath; }
  std::string GetDirectory(std::int32_t type) override;
  std::vector<std::string> GetDatastoreNames() override { return Description().datastoreNames; }
  std::wstring GetAnnotation() override { return Description().annotation; }
  void SetAnnotation(const std::wstring& annotation) override;
  std::vector<CustomAttribute> GetCustomAttrs() override;
  // Looks up the machine's field definitions live and sends the value under the name of each one
  // whose key matches, because the server call takes a name, not a key. The description is dropped
  // even when no key matched, which costs one more read.
  void SetCustomAttr(const CustomAttribute& attribute) override;
  // Both tag methods throw on every call and send nothing; they differ only in the error code.
  std::vector<std::string> GetTags() override;
  void SetTag(const std::string& tag) override;
  void SetBootableDisk(ControllerType busType, std::int32_t controllerNumber, std::int32_t unitNumber) override;

  VMPowerState GetPowerState() override;
  std::string GetIpAddress() override;
  void PowerOn() override;
  void PowerOff() override;
  void ShutdownGuest() override;
  // Comes from the same kept record as IsToolsOld, so the two answers belong to the same moment
  // unless the record is dropped between the calls.
  bool IsToolsCurrent() override { return Description().guest.toolsCurrent; }
  bool IsToolsOld() override { return Description().guest.toolsOld; }
  std::wstring GetGuestHostName() override { return Description().guest.hostName; }
  // Comes from the kept record while GetIpAddress reads live, so the two can disagree once the
  // guest's addresses change.
  std::vector<std::string> GetIpAddresses() override { return Description().guest.ipAddresses; }
  std::string GetUuid() override;
  std::string GetInstanceUuid() override;
  void SetInstanceUuid(const std::string& uuid) override;

  std::int32_t GetFirmwareType() override;
  // Only 1 selects EFI; any other number, such as 0 or 7, selects BIOS.
  void SetFirmwareType(std::int32_t type) override;
  // All options travel in one change, so they share one task. The description is dropped only
  // after the call returns; if it throws, the kept one stays.
  void SetExtraConfiguration(const ExtraConfiguration& options) override;
  void UpgradeHardware(const std::string& version) override;
  bool IsTemplate() override { return Description().isTemplate; }
  std::uint64_t GetCommittedStorage() override { return static_cast<std::uint64_t>(Description().committedStorage); }
  std::uint64_t GetUncommittedStorage() override {
    return static_cast<std::uint64_t>(Description().uncommittedStorage);
  }
  std::string GetHardwareVersion() override { return Description().hardwareVersion; }
  ExtraConfiguration GetExtraConfiguration() override { return Description().extraConfig; }
  std::string GetExtraConfigurationValue(const std::string& key) override;
  std::string GetParentId() override { return Description().parentId; }
  void MoveToFolder(const std::string& folderId) override;
  std::string GetResourcePoolId() override;
  void MoveToResourcePool(const std::string& poolId) override;
  bool GetChangeBlockTracking() override;
  // Leaves the description in place: the matching getter reads live, so no kept value could go
  // stale.
  void SetChangeBlockTracking(bool enabled) override;
  bool GetEfiSecureBoot() override { return Description().efiSecureBoot; }
  // Sent whatever the API version is, unlike SetFirmwareType and SetChangeBlockTracking, which
  // return silently on older servers.
  void SetEfiSecureBoot(bool enabled) override;

  std::string CreateSnapshot(const std::wstring& name, const std::wstring& description, bool quiesce) override;
  void RemoveSnapshot(const std::string& snapshotId) override;
  void RevertCurrentSnapshot() override;
  std::list<std::string> GetAllSnapshotIDs() override;
  std::unique_ptr<VixSnapshot> GetSnapshot(const std::string& snapshotId) override;
  std::optional<std::string> GetCurrentSnapshot() override;
  std::vector<std::unique_ptr<VixSnapshot>> GetSnapshotPathFromCurrent() override;
  void RevertToSnapshot(const std::string& snapshotId) override;

  std::string CreateHardDisk(ControllerType kind, std::int64_t capacityKB, std::int32_t busNumber,
                             std::int32_t unitNumber, const std::wstring& diskName, const std::string& datastoreName,
                             std::int32_t provisioning, const ScsiControllerType* controllerType) override;
  void AddHardDisk(ControllerType kind, std::int64_t capacityKB, std::int32_t busNumber, std::int32_t unitNumber,
                   const std::string& filePath, std::int32_t provisioning,
                   const ScsiControllerType* controllerType) override;
  void RemoveHardDisk(ControllerType busType, std::int32_t busNumber, std::int32_t unitNumber,
                      std::int32_t keepFile) override;
  std::unique_ptr<Iterator<VixDisk>> GetHardDisks() override;
  void AttachHardDisk(ControllerType kind, const std::string& filePath, std::int64_t capacityKB, std::int32_t busNumber,
                      std::int32_t unitNumber, std::uint32_t mode, const ScsiControllerType* controllerType) override;
  void ModifyHardDisk(ControllerType busType, std::int32_t busNumber, std::int32_t unitNumber,
                      const std::uint64_t* capacityKB, const std::int64_t* ioLimit,
                      const StorageIOShares* shares) override;

  void CreateVMVideoCard(std::optional<std::int32_t> numDisplays, std::optional<std::int64_t> videoRamKB) override;
  void EnumerateVMVideoCards(std::list<std::string>& ids) override;
  std::unique_ptr<VixVMVideoCard> GetVMVideoCardById(const std::string& id) override;
  void CreateNetAdapter(NetworkAdapterType type, const std::string& networkName, const std::string& macAddress,
                        bool startConnected) override;
  void CreateDvsNetAdapter(NetworkAdapterType type, const std::string& switchUuid, const std::string& portgroupKey,
                           const std::string& macAddress, bool startConnected) override;
  void EnumerateNetworkAdapters(std::list<std::string>& ids) override;
  std::unique_ptr<VixNetAdapter> GetNetAdapterById(const std::string& id) override;
  void EnumerateCDRoms(std::list<std::string>& ids) override;
  std::unique_ptr<VixCDRom> GetCDRomById(const std::string& id) override;
  void CreateCDRom(std::int32_t type, const std::string& name, std::int32_t controllerNumber,
                   std::int32_t unitNumber) override;
  std::list<std::string> EnumerateFloppies() override;
  std::unique_ptr<VixFloppy> GetFloppyById(const std::string& id) override;
  void CreateFloppy(std::int32_t type, const std::string& name) override;
  std::list<std::string> EnumerateSerialPorts() override;
  std::unique_ptr<VixSerialPort> GetSerialPortById(const std::string& id) override;
  void CreateSerialPort(std::int32_t type, const std::string& name, bool yieldOnPoll) override;
  std::list<std::string> EnumerateParallelPorts() override;
  std::unique_ptr<VixParallelPort> GetParallelPortById(const std::string& id) override;
  void CreateParallelPort(std::int32_t type, const std::string& name) override;
  std::list<std::string> EnumerateSCSIControllers() override;
  std::unique_ptr<VixDiskController> GetDiskControllerById(const std::string& id) override;
  void GetControllersWithType(ControllerType kind, std::vector<std::shared_ptr<VixDiskController>>& out) override;
  void CreateSCSIController(ScsiControllerType type, std::int32_t busNumber) override;
  void RemoveSCSIControllerById(const std::string& id) override;
  void ChangeSCSIControllerType(const std::string& id, ScsiControllerType type) override;
  std::list<std::string> EnumerateUsbControllers() override;
  std::unique_ptr<VixUsbController> GetUsbControllerById(const std::string& id) override;
  void CreateUsbController(std::int32_t type) override;
  std::unique_ptr<Iterator<VixFile>> GetFiles() override;
  void Reload() override;
  std::unique_ptr<VixGuestOS> LoginToGuest(const std::wstring& userName, const std::wstring& password) override;

  // Sends RefreshStorageInfo (API version 4 and later; nothing before).
  void RefreshStorageInfo();

 private:
  // The disk and controller work reaches the cache and the reconfiguration
  // helpers through it.
  friend class MachineDiskAccess;

  // The reference points into description_ and may end when that pointer is reset, so copy what
  // you need and don't hold it across a setter.
  const VirtualMachine& Description();
  VMOperationTarget OperationTarget();
  // Hands the collections back instead of storing them, so the caller chooses what to keep;
  // EnumerateCDRoms keeps only the drives and the disk controllers.
  DeviceCollections ReadHardware();
  // Must run before devices_ is listed, since the look-ups by id don't call it themselves.
  void RefreshDevices();
  // ReconfigVM_Task with the configuration request and the wait under the
  // task name; `refused` when the server refuses the change.
  void ReconfigureAndWait(VixVMConfigSpec& config, const std::string& taskName, const CallError& refused);
  // ReconfigureAndWait for a change to what the kept description holds, which
  // is then dropped so that the next getter reads it again.
  void ReconfigureDescribed(VixVMConfigSpec& config, const std::string& taskName, const CallError& refused);
  // One device added from the machine's current device list.
  void AddDevice(const std::function<std::shared_ptr<VixAddDeviceSpec>(const DeviceList&)>& makeAdder,
                 const std::string& taskName, const CallError& refused);

  // Held outside the description, as is the instance uuid, so resetting description_ does not
  // clear either.
  std::string uuid_;
  std::string instanceUuid_;
  // Compared by major number before some changes are sent: a 4.1 server gets change tracking but
  // no firmware setting.
  VixApiVersion version_;
  // A raw pointer that this class doesn't own, copied as it is into clones; the provider must
  // outlive them all.
  VixLeaseKeeperProvider* leaseKeeperProvider_;
  // Look-ups return copies of these entries, so a caller's device object stays usable after the
  // collections are replaced.
  DeviceCollections devices_;
  // Starts true because devices_ is still empty and says nothing about the machine yet.
  bool devicesDirty_ = true;
  // Tracked apart from devicesDirty_, so the controllers can count as stale while the simple
  // devices still count as read.
  bool controllersDirty_ = true;
  // Null until read and again after a change that drops it. The record is const because clones
  // share it; a reset here releases only this object's hold, and a clone keeps its own.
  std::shared_ptr<const VirtualMachine> description_;
};

}  // namespace VirtualWareRaw
