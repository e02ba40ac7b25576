/*
 * Holds the description of a machine to be created and passes it on when the caller asks for
 * creation. Setters and Create methods only write to the parameter record, the extra options or
 * the placement ids; getters read them back or give fixed answers, and operations that need a real
 * machine throw NotImplementedError. Disks and controllers are recorded together, so that a disk's
 * bus normally has its controller when GetHardDisks builds its list. Both creation methods send
 * the current placement, record, options and base spec, so changes must come before them. The two
 * Make functions at the end fill a template from a description or from an imported spec.
 */
#include "vsphere/vm/templates/virtual_machine_template.h"

#include <algorithm>
#include <utility>

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/config_specs/machine_import.h"
#include "vsphere/conversion/guest_os_ids.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/vm/creation/uploadable_creation.h"
#include "vsphere/vm/creation/vm_creation.h"
#include "vsphere/vm/disk_file_name.h"
#include "vsphere/vm/templates/disk_templates.h"
#include "vsphere/vm/templates/not_implemented.h"

namespace VirtualWareRaw {
namespace {

// Gives the next zero-based index for a device list. It must be taken before the new record is
// added: with two floppies recorded, the third gets 2. The indexes stay unique because the
// template has no method that removes a record from these lists.
template <class Record>
std::int32_t NextRecordIndex(const std::vector<Record>& records) {
  return static_cast<std::int32_t>(records.size());
}

// The parameter record holds what the machine should be, while the placement ids say where it
// goes. Nothing here locks, so callers sharing one template between threads must do so themselves.
class VirtualMachineTemplate final : public VixVirtualMachineTemplate {
 public:
  // The placement is split here: the four ids are kept as members for the creation calls, while
  // the host id and storage name also go into the parameter record, which GetHostId,
  // GetDatastoreNames and the disk paths read. The base spec becomes shared, because both creation
  // methods pass it on and the template keeps it.
  VirtualMachineTemplate(std::shared_ptr<VixSuppProvider> provider, const VixApiVersion& version,
                         const VMPlacement& placement, std::shared_ptr<VixVMConfigSpec> base)
      : provider_(std::move(provider)),
        version_(version),
        hostId_(placement.HostId),
        folderId_(placement.FolderId),
        resourcePoolId_(placement.ResourcePoolId),
        storagePodId_(placement.StoragePodId),
        baseSpec_(std::move(base)) {
    parameters_.HostId = placement.HostId;
    parameters_.StorageName = placement.StorageName;
  }

  // The Make functions use this and the two setters below to fill the object while they still hold
  // it by its concrete type. The reference is valid only while the template lives.
  VMParameters& Parameters() { return parameters_; }
  void SetVmPathName(std::string path) { vmPathName_ = std::move(path); }
  // Uses emplace, so a key already present keeps its old value. SetExtraConfiguration below does
  // the opposite and overwrites; swapping the two would change which value of a repeated key wins.
  void SetExtraOption(const std::wstring& key, const std::wstring& value) { extra_.emplace(key, value); }

  std::string GetId() override { throw NotImplementedError(COMMON_ERROR_LOCATION); }
  std::string GetHostId() override { return parameters_.HostId; }
  std::wstring GetName() override { return parameters_.Name; }
  void SetName(const std::wstring& name) override { parameters_.Name = name; }
  std::wstring GetGuestOsName() override { throw NotImplementedError(COMMON_ERROR_LOCATION); }
  GuestOsType GetGuestOsId() override { return parameters_.GuestOsId; }
  void SetGuestOsId(GuestOsType id) override { parameters_.GuestOsId = id; }
  std::uint64_t GetMemoryMB() override { return parameters_.MemoryMB; }
  void SetMemoryMB(std::uint64_t memoryMB) override { parameters_.MemoryMB = memoryMB; }
  std::uint32_t GetProcessorsCount() override { return parameters_.Processors; }
  void SetProcessorsCount(std::uint32_t count) override { parameters_.Processors = count; }
  std::uint32_t GetProcessorCoresCount() override { return parameters_.ProcessorCores; }
  void SetProcessorCoresCount(std::uint32_t count) override { parameters_.ProcessorCores = count; }
  std::string GetVmxPath() override { return vmPathName_; }
  std::string GetDirectory(std::int32_t) override { throw NotImplementedError(COMMON_ERROR_LOCATION); }
  std::vector<std::string> GetDatastoreNames() override { return {parameters_.StorageName}; }
  std::wstring GetAnnotation() override { return parameters_.Annotation; }
  void SetAnnotation(const std::wstring& annotation) override { parameters_.Annotation = annotation; }
  std::vector<CustomAttribute> GetCustomAttrs() override { return parameters_.CustomAttributes; }
  // Appends without looking for an earlier attribute, so setting the same one twice records it
  // twice. SetTag works the same way.
  void SetCustomAttr(const CustomAttribute& attribute) override { parameters_.CustomAttributes.push_back(attribute); }
  std::vector<std::string> GetTags() override { return parameters_.Tags; }
  void SetTag(const std::string& tag) override { parameters_.Tags.push_back(tag); }
  // Replaces any earlier choice. The position isn't checked against the recorded disks, so the
  // boot disk may be named before it is added.
  void SetBootableDisk(ControllerType busType, std::int32_t controllerNumber, std::int32_t unitNumber) override {
    parameters_.BootableDisk = {busType, controllerNumber, unitNumber};
  }

  // Some questions have a fixed answer for a machine that doesn't exist yet: it is stopped, has no
  // addresses, host name or uuids, and uses no storage. These return plain values so that code
  // written for real machines can read them without catching an error.
  VMPowerState GetPowerState() override { return VMPowerState::Stopped; }
  std::string GetIpAddress() override { return {}; }
  void PowerOn() override { throw NotImplementedError(COMMON_ERROR_LOCATION); }
  void PowerOff() override { throw NotImplementedError(COMMON_ERROR_LOCATION); }
  void ShutdownGuest() override { throw NotImplementedError(COMMON_ERROR_LOCATION); }
  bool IsToolsCurrent() override { return false; }
  bool IsToolsOld() override { return false; }
  std::wstring GetGuestHostName() override { return {}; }
  std::vector<std::string> GetIpAddresses() override { return {}; }
  std::string GetUuid() override { return {}; }
  std::string GetInstanceUuid() override { return {}; }
  void SetInstanceUuid(const std::string&) override { throw NotImplementedError(COMMON_ERROR_LOCATION); }

  std::int32_t GetFirmwareType() override { return parameters_.FirmwareType; }
  void SetFirmwareType(std::int32_t type) override { parameters_.FirmwareType = type; }
  // Merges the options into those already held: a repeated key takes the new value and keys not
  // mentioned stay. With {a=1, b=2} held, passing {b=3} leaves {a=1, b=3}.
  void SetExtraConfiguration(const ExtraConfiguration& options) override {
    for (const auto& [key, value] : options) extra_[key] = value;
  }
  // Only records the wanted version, which GetHardwareVersion then returns; no upgrade takes place
  // here.
  void UpgradeHardware(const std::string& version) override { parameters_.HardwareVersion = version; }
  bool IsTemplate() override { throw NotImplementedError(COMMON_ERROR_LOCATION); }
  std::uint64_t GetCommittedStorage() override { return 0; }
  std::uint64_t GetUncommittedStorage() override { return 0; }
  std::string GetHardwareVersion() override { return parameters_.HardwareVersion; }
  ExtraConfiguration GetExtraConfiguration() override { return extra_; }
  // The key comes in as UTF-8 and is widened for the lookup, since the options are held as wide
  // text. A missing key gives an empty string, the same as a key with an empty value; use
  // GetExtraConfiguration to tell them apart.
  std::string GetExtraConfigurationValue(const std::string& key) override {
    const auto found = extra_.find(Common::Utf8ToWString(key));
    return found == extra_.end() ? std::string() : Common::WideToNarrow(found->second);
  }
  std::string GetParentId() override { return folderId_; }
  // Changes the folder that the creation methods will use, and GetParentId reports it at once. The
  // id isn't checked here. MoveToResourcePool does the same for the pool.
  void MoveToFolder(const std::string& folderId) override { folderId_ = folderId; }
  std::string GetResourcePoolId() override { return resourcePoolId_; }
  void MoveToResourcePool(const std::string& poolId) override { resourcePoolId_ = poolId; }
  bool GetChangeBlockTracking() override { return parameters_.ChangeBlockTracking; }
  void SetChangeBlockTracking(bool enabled) override { parameters_.ChangeBlockTracking = enabled; }
  bool GetEfiSecureBoot() override { return parameters_.EfiSecureBoot; }
  void SetEfiSecureBoot(bool enabled) override { parameters_.EfiSecureBoot = enabled; }

  std::string CreateSnapshot(const std::wstring&, const std::wstring&, bool) override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  void RemoveSnapshot(const std::string&) override { throw NotImplementedError(COMMON_ERROR_LOCATION); }
  void RevertCurrentSnapshot() override { throw NotImplementedError(COMMON_ERROR_LOCATION); }
  std::list<std::string> GetAllSnapshotIDs() override { throw NotImplementedError(COMMON_ERROR_LOCATION); }
  std::unique_ptr<VixSnapshot> GetSnapshot(const std::string&) override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  std::optional<std::string> GetCurrentSnapshot() override { throw NotImplementedError(COMMON_ERROR_LOCATION); }
  std::vector<std::unique_ptr<VixSnapshot>> GetSnapshotPathFromCurrent() override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  void RevertToSnapshot(const std::string&) override { throw NotImplementedError(COMMON_ERROR_LOCATION); }

  // Records a new disk by its datastore alone, since its file has no name yet; that is also why
  // the returned path is empty. An empty datastore name falls back to the template's own storage.
  // The file name argument is ignored.
  std::string CreateHardDisk(ControllerType kind, std::int64_t capacityKB, std::int32_t busNumber,
                             std::int32_t unitNumber, const std::wstring&, const std::string& datastoreName,
                             std::int32_t provisioning, const ScsiControllerType* controllerType) override {
    // The server names the file in the datastore's folder of the machine.
    const std::string& datastore = datastoreName.empty() ? parameters_.StorageName : datastoreName;
    // The location is passed in so that an unsupported kind is reported from this method and not
    // from the shared helper.
    RecordDisk(COMMON_ERROR_LOCATION, kind,
               {capacityKB, busNumber, unitNumber, MakeDatastorePath(datastore), provisioning}, controllerType);
    return {};
  }

  // Records a disk whose file path the caller chooses. It ends up in the same lists as the disks
  // of CreateHardDisk, and GetHardDisks doesn't tell the two apart.
  void AddHardDisk(ControllerType kind, std::int64_t capacityKB, std::int32_t busNumber, std::int32_t unitNumber,
                   const std::string& filePath, std::int32_t provisioning,
                   const ScsiControllerType* controllerType) override {
    RecordDisk(COMMON_ERROR_LOCATION, kind, {capacityKB, busNumber, unitNumber, filePath, provisioning}, controllerType);
  }

  void RemoveHardDisk(ControllerType, std::int32_t, std::int32_t, std::int32_t) override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  std::unique_ptr<Iterator<VixDisk>> GetHardDisks() override;
  void AttachHardDisk(ControllerType kind, const std::string& filePath, std::int64_t capacityKB,
                      std::int32_t busNumber, std::int32_t unitNumber, std::uint32_t mode,
                      const ScsiControllerType* controllerType) override;
  void ModifyHardDisk(ControllerType, std::int32_t, std::int32_t, const std::uint64_t*, const std::int64_t*,
                      const StorageIOShares*) override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }

  // Either setting may be empty and is recorded as such. The index is the number of cards recorded
  // so far.
  void CreateVMVideoCard(std::optional<std::int32_t> numDisplays, std::optional<std::int64_t> videoRamKB) override {
    parameters_.VideoCards.push_back({numDisplays, videoRamKB, NextRecordIndex(parameters_.VideoCards)});
  }
  void EnumerateVMVideoCards(std::list<std::string>&) override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  std::unique_ptr<VixVMVideoCard> GetVMVideoCardById(const std::string&) override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  // Takes its index from the count of both adapter lists, as CreateDvsNetAdapter does. Counting
  // only its own list would give a standard and a distributed adapter the same index.
  void CreateNetAdapter(NetworkAdapterType type, const std::string& networkName, const std::string& macAddress,
                        bool startConnected) override {
    parameters_.NetAdapters.push_back({type, networkName, macAddress, NextAdapterIndex(), startConnected});
  }
  void CreateDvsNetAdapter(NetworkAdapterType type, const std::string& switchUuid, const std::string& portgroupKey,
                           const std::string& macAddress, bool startConnected) override {
    parameters_.DvsNetAdapters.push_back(
        {type, switchUuid, portgroupKey, macAddress, NextAdapterIndex(), startConnected});
  }
  void EnumerateNetworkAdapters(std::list<std::string>&) override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  std::unique_ptr<VixNetAdapter> GetNetAdapterById(const std::string&) override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  void EnumerateCDRoms(std::list<std::string>&) override { throw NotImplementedError(COMMON_ERROR_LOCATION); }
  std::unique_ptr<VixCDRom> GetCDRomById(const std::string&) override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  // A unit number of -1 asks for the next one, which is the number of drives recorded so far: with
  // one drive present the new drive gets unit 1. Any other number is kept as given.
  void CreateCDRom(std::int32_t type, const std::string& name, std::int32_t controllerNumber,
                   std::int32_t unitNumber) override {
    if (unitNumber == -1) unitNumber = NextRecordIndex(parameters_.CDRoms);
    parameters_.CDRoms.push_back({type, name, controllerNumber, unitNumber});
  }
  std::list<std::string> EnumerateFloppies() override { throw NotImplementedError(COMMON_ERROR_LOCATION); }
  std::unique_ptr<VixFloppy> GetFloppyById(const std::string&) override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  void CreateFloppy(std::int32_t type, const std::string& name) override {
    parameters_.Floppies.push_back({type, name, NextRecordIndex(parameters_.Floppies)});
  }
  std::list<std::string> EnumerateSerialPorts() override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  std::unique_ptr<VixSerialPort> GetSerialPortById(const std::string&) override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  void CreateSerialPort(std::int32_t type, const std::string& name, bool yieldOnPoll) override {
    parameters_.SerialPorts.push_back({type, name, yieldOnPoll, NextRecordIndex(parameters_.SerialPorts)});
  }
  std::list<std::string> EnumerateParallelPorts() override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  std::unique_ptr<VixParallelPort> GetParallelPortById(const std::string&) override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  void CreateParallelPort(std::int32_t type, const std::string& name) override {
    parameters_.ParallelPorts.push_back({type, name, NextRecordIndex(parameters_.ParallelPorts)});
  }
  std::list<std::string> EnumerateSCSIControllers() override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  std::unique_ptr<VixDiskController> GetDiskControllerById(const std::string&) override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  void GetControllersWithType(ControllerType kind, std::vector<std::shared_ptr<VixDiskController>>& out) override;
  void CreateSCSIController(ScsiControllerType type, std::int32_t busNumber) override;
  void RemoveSCSIControllerById(const std::string&) override { throw NotImplementedError(COMMON_ERROR_LOCATION); }
  void ChangeSCSIControllerType(const std::string&, ScsiControllerType) override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  std::list<std::string> EnumerateUsbControllers() override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  std::unique_ptr<VixUsbController> GetUsbControllerById(const std::string&) override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  void CreateUsbController(std::int32_t type) override {
    parameters_.UsbControllers.push_back({type, NextRecordIndex(parameters_.UsbControllers)});
  }
  std::unique_ptr<Iterator<VixFile>> GetFiles() override { throw NotImplementedError(COMMON_ERROR_LOCATION); }
  void Reload() override { throw NotImplementedError(COMMON_ERROR_LOCATION); }
  std::unique_ptr<VixGuestOS> LoginToGuest(const std::wstring&, const std::wstring&) override {
    throw NotImplementedError(COMMON_ERROR_LOCATION);
  }

  // Passes the ids as they stand now, including changes made by MoveToFolder and
  // MoveToResourcePool. They are filled in by position, so the order host, folder, resource pool,
  // storage pod must be kept; all four are strings and a swap would still compile.
  std::string CreateVirtualMachine() override {
    return CreateVirtualMachineOnServer(*provider_, version_, {hostId_, folderId_, resourcePoolId_, storagePodId_},
                                        parameters_, extra_, baseSpec_);
  }
  // Sends the same data as CreateVirtualMachine, but hands over the shared provider itself instead
  // of a reference to the object it points to.
  std::unique_ptr<VixVMUploadController> CreateUploadableVirtualMachine() override {
    return CreateUploadableVirtualMachineOnServer(
        provider_, version_, {hostId_, folderId_, resourcePoolId_, storagePodId_}, parameters_, extra_, baseSpec_);
  }

 private:
  // Adapter indexes are unique over both adapter lists.
  std::int32_t NextAdapterIndex() const {
    // With two standard adapters and one distributed adapter recorded, the next of either sort
    // gets index 3.
    return static_cast<std::int32_t>(parameters_.NetAdapters.size() + parameters_.DvsNetAdapters.size());
  }

  // Makes sure the bus has a controller before a disk is put on it. A bus that already has one
  // keeps it, even if the given model differs: a second disk on bus 0 never changes that bus's
  // model. CreateSCSIController is the strict form, which throws on a different model.
  void EnsureScsiController(ScsiControllerType type, std::int32_t busNumber) {
    auto& controllers = parameters_.SCSIControllers;
    if (std::none_of(controllers.begin(), controllers.end(), [&](const auto& c) { return c.BusNumber == busNumber; }))
      controllers.push_back({type, busNumber});
  }

  // Adds the bus number only if it is absent, so several disks on one SATA or NVMe bus lead to a
  // single controller. These lists hold bare numbers because the kind alone settles the model.
  static void EnsureBus(std::vector<std::int32_t>& buses, std::int32_t busNumber) {
    if (std::find(buses.begin(), buses.end(), busNumber) == buses.end()) buses.push_back(busNumber);
  }

  // Files the disk under its kind and adds the controller its bus needs. IDE has no controller
  // list here. A SCSI disk given without a model is recorded without adding a controller, so its
  // bus may be left without one. Other kinds throw before anything is changed.
  void RecordDisk(const Common::ErrorLocation& location, ControllerType kind, const VixAddDeviceSpec::HDD& disk,
                  const ScsiControllerType* controllerType) {
    switch (kind) {
      case ControllerType::IDE:
        parameters_.IdeDisks.push_back(disk);
        return;
      case ControllerType::SCSI:
        if (controllerType != nullptr) EnsureScsiController(*controllerType, disk.BusNumber);
        parameters_.ScsiDisks.push_back(disk);
        return;
      case ControllerType::SATA:
        EnsureBus(parameters_.SATAControllers, disk.BusNumber);
        parameters_.SataDisks.push_back(disk);
        return;
      case ControllerType::NVME:
        EnsureBus(parameters_.NVMEControllers, disk.BusNumber);
        parameters_.NvmeDisks.push_back(disk);
        return;
      default:
        throw NotImplementedError(location);
    }
  }

  // Kept so that creation can reach the server at a later time; the other methods don't use it.
  std::shared_ptr<VixSuppProvider> provider_;
  VixApiVersion version_;
  std::string hostId_;
  std::string folderId_;
  std::string resourcePoolId_;
  std::string storagePodId_;
  // New settings belong in this record if the creation calls are to receive them, since it is
  // passed to both as a whole.
  VMParameters parameters_;
  std::string vmPathName_;
  ExtraConfiguration extra_;
  // Passed to both creation methods beside the parameter record. It is a fresh spec for a
  // described machine and the import's own spec for an imported one.
  std::shared_ptr<VixVMConfigSpec> baseSpec_;
};

// Records an existing disk file to be attached, or to be cloned if the mode says so. Attached
// disks go into lists of their own, which GetHardDisks doesn't read, so they don't appear among
// the disks it returns.
void VirtualMachineTemplate::AttachHardDisk(ControllerType kind, const std::string& filePath, std::int64_t capacityKB,
                                            std::int32_t busNumber, std::int32_t unitNumber, std::uint32_t mode,
                                            const ScsiControllerType* controllerType) {
  // Only IDE and SCSI have a list for attached disks. The check comes first so that a refused call
  // leaves no controller behind.
  if (kind != ControllerType::IDE && kind != ControllerType::SCSI) throw NotImplementedError(COMMON_ERROR_LOCATION);
  if (kind == ControllerType::SCSI) {
    // Without a model the bus may lack a controller; the server judges that.
    if (SAFE_ASSERT(controllerType != 0)) EnsureScsiController(*controllerType, busNumber);
  }
  VixAddDeviceSpec::AttachedHDD disk(mode, capacityKB, busNumber, unitNumber, filePath);
  // The mode is a set of bits, so the clone bit is tested alone and the others pass through
  // unchanged. For a clone, the record's path becomes the target and the source path follows as an
  // extra argument. The target is built from the storage and machine names held at this moment, so
  // SetName must come before this call; a later rename doesn't alter the recorded path.
  if ((mode & ATTACH_CLONE) != 0) {
    // The clone goes into the machine's folder of its own datastore.
    disk = VixAddDeviceSpec::AttachedHDD(
        mode, capacityKB, busNumber, unitNumber,
        Common::Format(std::string("{0} {1}"), MakeDatastorePath(parameters_.StorageName),
                       Common::WideToNarrow(parameters_.Name)) +
            "/" + MakeDiskFileName(filePath),
        filePath);
  }
  (kind == ControllerType::IDE ? parameters_.IdeAttachedDisks : parameters_.ScsiAttachedDisks).push_back(disk);
}

// Builds the list afresh on each call, in the order SCSI, SATA, NVMe, IDE, and in the order of
// recording within each kind. The iterator owns copies, so disks added to the template later don't
// show up in it.
std::unique_ptr<Iterator<VixDisk>> VirtualMachineTemplate::GetHardDisks() {
  std::vector<VixDiskTemplate> disks;
  for (const VixAddDeviceSpec::HDD& disk : parameters_.ScsiDisks) {
    const auto& controllers = parameters_.SCSIControllers;
    // A SCSI record holds only its bus number, so the model has to be looked up among the
    // controllers. One match is enough, because a bus is given at most one controller by the
    // methods that add them.
    const auto ctrlIt = std::find_if(controllers.begin(), controllers.end(),
                                     [&](const auto& c) { return c.BusNumber == disk.BusNumber; });
    // A disk recorded without a model on a bus without a controller is still listed, without one.
    std::shared_ptr<VixDiskController> controller;
    if (SAFE_ASSERT(ctrlIt != controllers.end()))
      controller = MakeSCSIControllerTemplate(ctrlIt->Type, ctrlIt->BusNumber);
    disks.emplace_back(disk, ControllerType::SCSI, std::move(controller));
  }
  // No lookup is needed for SATA and NVMe: the kind fixes the model, and RecordDisk has already
  // listed the bus.
  for (const VixAddDeviceSpec::HDD& disk : parameters_.SataDisks)
    disks.emplace_back(disk, ControllerType::SATA, MakeSATAControllerTemplate(disk.BusNumber));
  for (const VixAddDeviceSpec::HDD& disk : parameters_.NvmeDisks)
    disks.emplace_back(disk, ControllerType::NVME, MakeNVMEControllerTemplate(disk.BusNumber));
  for (const VixAddDeviceSpec::HDD& disk : parameters_.IdeDisks) disks.emplace_back(disk, ControllerType::IDE, nullptr);
  return std::make_unique<DiskTemplateIterator>(std::move(disks));
}

// Replaces the contents of the caller's vector with new controller objects, one for each recorded
// controller of the kind. No controllers of a supported kind gives an empty vector; IDE and other
// kinds throw.
void VirtualMachineTemplate::GetControllersWithType(ControllerType kind,
                                                    std::vector<std::shared_ptr<VixDiskController>>& out) {
  // The result is collected here and moved out at the end, so the caller's vector keeps its old
  // contents if anything throws on the way.
  std::vector<std::shared_ptr<VixDiskController>> controllers;
  switch (kind) {
    case ControllerType::SCSI:
      for (const auto& c : parameters_.SCSIControllers) controllers.push_back(MakeSCSIControllerTemplate(c.Type, c.BusNumber));
      break;
    case ControllerType::SATA:
      for (std::int32_t bus : parameters_.SATAControllers) controllers.push_back(MakeSATAControllerTemplate(bus));
      break;
    case ControllerType::NVME:
      for (std::int32_t bus : parameters_.NVMEControllers) controllers.push_back(MakeNVMEControllerTemplate(bus));
      break;
    default:
      throw NotImplementedError(COMMON_ERROR_LOCATION);
  }
  out = std::move(controllers);
}

// Adds a controller unless the bus has one. Asking again for the same model on that bus does
// nothing, so callers may repeat the call; a different model is an error, since disks may already
// rely on the first.
void VirtualMachineTemplate::CreateSCSIController(ScsiControllerType type, std::int32_t busNumber) {
  for (const auto& controller : parameters_.SCSIControllers) {
    if (controller.BusNumber != busNumber) continue;
    if (controller.Type == type) return;
    // The message is filled with the number of the model already on the bus, not the one asked
    // for.
    const std::wstring text = Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereBusTypeDiffers)),
                                             std::to_wstring(static_cast<std::int32_t>(controller.Type)));
    throw Common::Error(COMMON_ERROR_LOCATION, kBusTypeErrorCode, text.c_str());
  }
  parameters_.SCSIControllers.push_back({type, busNumber});
}

}  // namespace

// Starts from a new, empty-handed base spec and copies the description over. Processor and core
// counts aren't part of what is copied, so they keep the record's defaults until their setters are
// called. The machine's path names only the datastore at this stage.
std::unique_ptr<VixVirtualMachineTemplate> MakeVirtualMachineTemplate(std::shared_ptr<VixSuppProvider> provider,
                                                                      const VixApiVersion& version,
                                                                      const VMCreationDescription& description) {
  auto machine = std::make_unique<VirtualMachineTemplate>(std::move(provider), version, description.Placement,
                                                          CreateVixVMConfigSpec());
  VMParameters& parameters = machine->Parameters();
  parameters.Name = description.Name;
  parameters.Annotation = description.Annotation;
  parameters.GuestOsId = description.GuestOsId;
  parameters.MemoryMB = description.MemoryMB;
  parameters.HardwareVersion = description.HardwareVersion;
  parameters.ChangeBlockTracking = description.ChangeBlockTracking;
  machine->SetVmPathName(MakeDatastorePath(description.Placement.StorageName));
  return machine;
}

// Needs a spec that isn't null, as it is read straight away. Fields the spec lacks keep the
// record's defaults, so an import without a name leaves the name as the record starts it.
std::unique_ptr<VixVirtualMachineTemplate> MakeImportedVirtualMachineTemplate(
    std::shared_ptr<VixSuppProvider> provider, const VixApiVersion& version, std::unique_ptr<VixVMConfigSpec> spec,
    const VMPlacement& placement) {
  // Must stay before the next statement, which moves the spec into the template and leaves this
  // pointer null.
  const ImportedMachineSettings config = ReadImportedMachineSettings(*spec);
  auto machine = std::make_unique<VirtualMachineTemplate>(std::move(provider), version, placement, std::move(spec));
  VMParameters& parameters = machine->Parameters();
  if (config.name) parameters.Name = Utf8ToWide(*config.name);
  if (config.annotation) parameters.Annotation = Utf8ToWide(*config.annotation);
  // The spec names the guest system by its native id, which is translated to the type the record
  // uses.
  if (config.guestId) parameters.GuestOsId = FromNativeGuestOsId(*config.guestId);
  if (config.memoryMB) parameters.MemoryMB = static_cast<std::uint64_t>(*config.memoryMB);
  if (config.numCPUs) parameters.Processors = static_cast<std::uint32_t>(*config.numCPUs);
  if (config.numCoresPerSocket) parameters.ProcessorCores = static_cast<std::uint32_t>(*config.numCoresPerSocket);
  if (config.changeTrackingEnabled) parameters.ChangeBlockTracking = *config.changeTrackingEnabled;
  if (config.version) parameters.HardwareVersion = *config.version;
  // Without a path in the spec, GetVmxPath returns an empty string; unlike a described machine, no
  // path is made from the storage name.
  if (config.vmPathName) machine->SetVmPathName(*config.vmPathName);
  // The first of a repeated key stays.
  for (const auto& [key, value] : config.extraConfig) machine->SetExtraOption(Utf8ToWide(key), Utf8ToWide(value));
  return machine;
}

}  // namespace VirtualWareRaw
