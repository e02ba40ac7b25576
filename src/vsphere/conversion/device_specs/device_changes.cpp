/*
 * Builds the requests that remove, replace or edit a machine's existing disks and disk
 * controllers, and the adders for a disk that is attached together with its own controller. A
 * change class fills in device records as its members and registers them through NewChange, and
 * RequestOf then puts the finished object into a config spec. The config spec receives plain
 * pointers when AddToConfigSpec runs, so the object must outlive its use. A model change and a
 * disk edit also point to records of the caller's device list. The two attach functions return
 * adders for the caller to put into a request, not requests.
 */
#include "vsphere/conversion/device_specs/device_changes.h"

#include <list>
#include <utility>

#include "vsphere/conversion/device_specs/add_spec_frame.h"
#include "vsphere/conversion/device_specs/disk_adders.h"
#include "vsphere/conversion/enum_conversions.h"
#include "vsphere/vocabulary/device_kinds.h"

namespace VirtualWareRaw {
namespace {

// Device changes of one request and everything they point to; the request
// keeps it alive.
class OwnedChanges : public VixAddDeviceSpec {
 public:
  OwnedChanges() = default;
  // A copied list would still hold pointers to the operations and devices of the original, so
  // copying is ruled out. Declaring these also suppresses the implicit moves.
  OwnedChanges(const OwnedChanges&) = delete;
  OwnedChanges& operator=(const OwnedChanges&) = delete;

  // Changes go out in the order in which NewChange made them, which ScsiModelChange relies on.
  // Each call appends the same pointers again, so a spec should get them once.
  void AddToConfigSpec(ns1__VirtualMachineConfigSpec& spec) override {
    for (ns1__VirtualDeviceConfigSpec& change : changes_) spec.deviceChange.push_back(&change);
  }

 protected:
  // The change's operation lives here too.
  ns1__VirtualDeviceConfigSpec& NewChange(ns1__VirtualDeviceConfigSpecOperation operation,
                                          ns1__VirtualDevice& device) {
    // The operation is stored first, because the change needs the address of an element that
    // lasts. The device is only pointed to and stays with the caller, which in practice means a
    // member of the derived class or a record of the device list.
    operations_.push_back(operation);
    ns1__VirtualDeviceConfigSpec& change = changes_.emplace_back();
    change.operation = &operations_.back();
    change.device = &device;
    return change;
  }

 private:
  // Lists: what the changes point to never moves.
  std::list<ns1__VirtualDeviceConfigSpecOperation> operations_;
  std::list<ns1__VirtualDeviceConfigSpec> changes_;
};

// Hands the shared ownership of the changes to the config spec, so the factory can return without
// leaving the pointers dangling.
std::unique_ptr<VixVMConfigSpec> RequestOf(std::shared_ptr<VixAddDeviceSpec> changes) {
  std::unique_ptr<VixVMConfigSpec> config = CreateVixVMConfigSpec();
  config->AddDevice(std::move(changes));
  return config;
}

class DiskRemovalChange final : public OwnedChanges {
 public:
  // Key, controller key, unit and capacity are copied out of the argument, so the DiskRemoval may
  // be a temporary. The record wants pointers for controller key and unit, hence the two members
  // that hold them.
  explicit DiskRemovalChange(const DiskRemoval& disk)
      : controllerKey_(disk.controllerKey), unitNumber_(disk.unitNumber) {
    removed_.key = disk.key;
    removed_.controllerKey = &controllerKey_;
    removed_.unitNumber = &unitNumber_;
    removed_.capacityInKB = disk.capacityKB;
    ns1__VirtualDeviceConfigSpec& change = NewChange(ns1__VirtualDeviceConfigSpecOperation__remove, removed_);
    // Without a file operation the server only detaches the disk and its file stays in the
    // datastore. With destroy, the file is deleted too.
    if (disk.destroyFile) change.fileOperation = &destroy_;
  }

 private:
  int controllerKey_;
  int unitNumber_;
  ns1__VirtualDeviceConfigSpecFileOperation destroy_ = ns1__VirtualDeviceConfigSpecFileOperation__destroy;
  ns1__VirtualDisk removed_;
};

class ControllerRemovalChange final : public OwnedChanges {
 public:
  // The record is the general controller type, not the concrete model, because the caller supplies
  // no more than the key and the unit number.
  ControllerRemovalChange(std::int32_t key, std::int32_t unitNumber) : unitNumber_(unitNumber) {
    removed_.key = key;
    removed_.unitNumber = &unitNumber_;
    removed_.busNumber = 0;
    NewChange(ns1__VirtualDeviceConfigSpecOperation__remove, removed_);
  }

 private:
  int unitNumber_;
  ns1__VirtualController removed_;
};

// The new controller takes the old one's key, so its disks stay on it.
class ScsiModelChange final : public OwnedChanges {
 public:
  // To turn an LSI Logic controller with key 1000 on bus 0 into a paravirtual one, it sends a
  // remove of key 1000 and then an add of a paravirtual controller, again with key 1000 on bus 0.
  // Disks whose controllerKey is 1000 need no change of their own.
  ScsiModelChange(const ns1__VirtualSCSIController& old, ScsiControllerType model)
      : replacement_(NewScsiController(model)) {
    gone_.key = old.key;
    // Must be registered before the add: both changes use the same key, so the old controller has
    // to be gone first. A bare device with nothing but the key set is enough to name it.
    NewChange(ns1__VirtualDeviceConfigSpecOperation__remove, gone_);
    replacement_->key = old.key;
    // For the optional fields only the pointer is copied, so the new record shares the old one's
    // values. This is why the device list must outlive the request.
    replacement_->controllerKey = old.controllerKey;
    replacement_->unitNumber = old.unitNumber;
    replacement_->busNumber = old.busNumber;
    replacement_->device = old.device;
    replacement_->hotAddRemove = old.hotAddRemove;
    // Replaces the "noSharing" that NewScsiController set, so a controller with a shared bus keeps
    // its sharing mode.
    replacement_->sharedBus = old.sharedBus;
    replacement_->scsiCtlrUnitNumber = old.scsiCtlrUnitNumber;
    NewChange(ns1__VirtualDeviceConfigSpecOperation__add, *replacement_);
  }

 private:
  ns1__VirtualDevice gone_;
  std::unique_ptr<ns1__VirtualSCSIController> replacement_;
};

// What the edit points to beyond the host's own record lives here.
class DiskEdit final : public OwnedChanges {
 public:
  // Writes the new values straight into the host's record and sends that record, so that fields
  // nobody asked to change go back as they were. A null argument means to leave that value alone.
  DiskEdit(ns1__VirtualDisk& disk, const std::uint64_t* capacityKB, const std::int64_t* ioLimit,
           const StorageIOShares* shares) {
    if (capacityKB != nullptr) {
      disk.capacityInKB = static_cast<LONG64>(*capacityKB);
      // Both capacities must agree, so bytes are updated whenever the record has them: 2048 KB
      // gives 2097152 bytes. A record without bytes keeps it that way and sends KB only.
      if (disk.capacityInBytes != nullptr) {
        bytes_ = static_cast<LONG64>(*capacityKB * 1024);
        // The record is pointed at this object's value instead of being written through. From here
        // on the disk record relies on this edit staying alive; the same goes for the limit and
        // for a newly made allocation or shares record.
        disk.capacityInBytes = &bytes_;
      }
    }
    if (ioLimit != nullptr || shares != nullptr) {
      // An existing allocation is reused, so setting only the limit keeps the shares and setting
      // only the shares keeps the limit. The member serves only for a disk that had none.
      ns1__StorageIOAllocationInfo* allocation =
          disk.storageIOAllocation != nullptr ? disk.storageIOAllocation : &newAllocation_;
      if (ioLimit != nullptr) {
        limit_ = *ioLimit;
        allocation->limit = &limit_;
      }
      if (shares != nullptr) {
        if (allocation->shares == nullptr) allocation->shares = &newShares_;
        allocation->shares->shares = shares->Shares;
        allocation->shares->level = ToNativeSharesLevel(shares->Level);
      }
      disk.storageIOAllocation = allocation;
    }
    NewChange(ns1__VirtualDeviceConfigSpecOperation__edit, disk);
  }

 private:
  LONG64 bytes_ = 0;
  ns1__StorageIOAllocationInfo newAllocation_;
  LONG64 limit_ = 0;
  ns1__SharesInfo newShares_;
};

class AttachController final : public OwnedChanges {
 public:
  // Sets neither a parent controller nor connect info, unlike the controllers made by
  // MakeSCSIAdder and its siblings. The caller chooses the key, so that the disk's controllerKey
  // can name the same one.
  AttachController(std::unique_ptr<ns1__VirtualController> controller, std::int32_t key, std::int32_t busNumber)
      : controller_(std::move(controller)) {
    controller_->key = key;
    controller_->busNumber = busNumber;
    // hotAddRemove exists only on SCSI controllers. For AHCI and NVMe the cast gives null and
    // nothing is set.
    if (auto* scsi = dynamic_cast<ns1__VirtualSCSIController*>(controller_.get())) scsi->hotAddRemove = &hotAddRemove_;
    NewChange(ns1__VirtualDeviceConfigSpecOperation__add, *controller_);
  }

 private:
  bool hotAddRemove_ = true;
  std::unique_ptr<ns1__VirtualController> controller_;
};

class KeyedDiskAttacher final : public VixAddDeviceSpec {
 public:
  KeyedDiskAttacher(std::shared_ptr<VixAddDeviceSpec> attacher, std::int32_t key, std::int32_t controllerKey,
                    std::int64_t capacityKB)
      : attacher_(std::move(attacher)), key_(key), controllerKey_(controllerKey), capacityKB_(capacityKB) {}

  void AddToConfigSpec(ns1__VirtualMachineConfigSpec& spec) override {
    // Has to run first, as it appends the disk's change that the following lines alter. The last
    // entry is taken to be that change and is cast without a check, so the wrapped attacher must
    // append a disk and append it last.
    attacher_->AddToConfigSpec(spec);
    auto& attached = static_cast<ns1__VirtualDisk&>(*spec.deviceChange.back()->device);
    attached.key = key_;
    // Replaces the controller chosen by the attacher. The record points to this object's member,
    // so the adder must live as long as the spec is in use.
    attached.controllerKey = &controllerKey_;
    attached.capacityInKB = capacityKB_;
  }

 private:
  std::shared_ptr<VixAddDeviceSpec> attacher_;
  std::int32_t key_;
  int controllerKey_;
  std::int64_t capacityKB_;
};

// The default serves IDE. Other values would land there too, which is why MakeDiskEdit turns them
// away before calling this.
Adders::DiskBus DiskBusOf(ControllerType busType) {
  switch (busType) {
    case ControllerType::SCSI:
      return Adders::DiskBus::SCSI;
    case ControllerType::SATA:
      return Adders::DiskBus::SATA;
    case ControllerType::NVME:
      return Adders::DiskBus::NVMe;
    default:
      return Adders::DiskBus::IDE;
  }
}

}  // namespace

std::unique_ptr<VixVMConfigSpec> MakeDiskRemoval(const DiskRemoval& disk) {
  return RequestOf(std::make_shared<DiskRemovalChange>(disk));
}

std::unique_ptr<VixVMConfigSpec> MakeControllerRemoval(std::int32_t key, std::int32_t unitNumber) {
  return RequestOf(std::make_shared<ControllerRemovalChange>(key, unitNumber));
}

std::unique_ptr<VixVMConfigSpec> MakeScsiModelChange(const DeviceList& devices, const std::string& id,
                                                     ScsiControllerType model) {
  for (ns1__VirtualDevice* device : devices) {
    // The id is compared as text with the path built from each device's key, so it need not be
    // parsed.
    if (device == nullptr || MakeDevicePath(device->key) != id) continue;
    const auto* old = dynamic_cast<ns1__VirtualSCSIController*>(device);
    // The device with this id was found but is no SCSI controller, so the search ends here without
    // trying the rest.
    if (old == nullptr) return nullptr;
    return RequestOf(std::make_shared<ScsiModelChange>(*old, model));
  }
  return nullptr;
}

// The controller types a disk of the bus type may hang on, compared exactly.
std::unique_ptr<VixVMConfigSpec> MakeDiskEdit(const DeviceList& devices, ControllerType busType,
                                              std::int32_t busNumber, std::int32_t unitNumber,
                                              const std::uint64_t* capacityKB, const std::int64_t* ioLimit,
                                              const StorageIOShares* shares) {
  // This check must come before DiskBusOf, which would otherwise treat an unsupported bus type as
  // IDE and could edit a disk on the wrong bus.
  if (busType != ControllerType::IDE && busType != ControllerType::SCSI && busType != ControllerType::SATA &&
      busType != ControllerType::NVME) {
    return nullptr;
  }
  // The search matches the record's exact type, and VirtualDisk is the only one listed. That makes
  // the static_cast to a disk below valid.
  ns1__VirtualDevice* found = FindDeviceOnBus(devices, busNumber, unitNumber,
                                              Adders::ControllerTypesOf(DiskBusOf(busType)),
                                              {SOAP_TYPE_ns1__VirtualDisk});
  if (found == nullptr) return nullptr;
  return RequestOf(
      std::make_shared<DiskEdit>(static_cast<ns1__VirtualDisk&>(*found), capacityKB, ioLimit, shares));
}

std::shared_ptr<VixAddDeviceSpec> MakeAttachController(ScsiControllerType model, std::int32_t key,
                                                       std::int32_t busNumber) {
  switch (model) {
    // The SCSI models are listed one by one because NewScsiController turns any unlisted value
    // into LSI Logic. Going through the default here instead gives the caller null for such a
    // value.
    case ScsiControllerType::LSILogic:
    case ScsiControllerType::LSILogicSAS:
    case ScsiControllerType::BusLogic:
    case ScsiControllerType::Paravirtual:
      return std::make_shared<AttachController>(NewScsiController(model), key, busNumber);
    case ScsiControllerType::SATA:
      return std::make_shared<AttachController>(NewAhciController(), key, busNumber);
    case ScsiControllerType::NVME:
      return std::make_shared<AttachController>(NewNvmeController(), key, busNumber);
    default:
      return nullptr;
  }
}

std::shared_ptr<VixAddDeviceSpec> MakeKeyedDiskAttacher(const DeviceList& devices,
                                                        const VixAddDeviceSpec::AttachedHDD& disk, std::int32_t key,
                                                        std::int32_t controllerKey, std::int64_t capacityKB) {
  // The SCSI attacher builds the disk as usual, and the wrapper overrides key, controller key and
  // capacity only when the spec is filled in. The controllerKey should match the key given to
  // MakeAttachController when the disk brings its own controller.
  return std::make_shared<KeyedDiskAttacher>(MakeSCSIDiskAttacher(devices, disk), key, controllerKey, capacityKB);
}

}  // namespace VirtualWareRaw
