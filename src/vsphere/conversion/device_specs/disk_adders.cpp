// New hard disks and existing disk files attached as disks.

#include "vsphere/conversion/device_specs/disk_adders.h"

#include <utility>

#include "core/error/safe_assert.h"
#include "vsphere/conversion/device_specs/add_spec_frame.h"

namespace VirtualWareRaw {

VixAddDeviceSpec::AttachedHDD::AttachedHDD(std::uint32_t mode, std::int64_t capacityKB, std::int32_t busNumber,
                                           std::int32_t unitNumber, std::string fileName)
    : Mode(mode), CapacityKB(capacityKB), BusNumber(busNumber), UnitNumber(unitNumber), FileName(std::move(fileName)) {}

// The shared fields go through the shorter constructor, so the parent name can only be stored in
// the body. The checks come after that and their results are not used, so the record keeps
// whatever values were passed.
VixAddDeviceSpec::AttachedHDD::AttachedHDD(std::uint32_t mode, std::int64_t capacityKB, std::int32_t busNumber,
                                           std::int32_t unitNumber, std::string fileName, std::string parentFilename)
    : AttachedHDD(mode, capacityKB, busNumber, unitNumber, std::move(fileName)) {
  ParentFilename = std::move(parentFilename);
  SAFE_ASSERT(0 != (mode & kAttachClone));
  // The member is tested, not the parameter, because the parameter has just been moved from.
  SAFE_ASSERT(!ParentFilename.empty());
}

// Only the non-persistent and dependent bits matter here; the raw mapping and clone bits are
// ignored. Mode 0 gives independent_persistent, 5 (1 + 4) gives independent_nonpersistent, 8 gives
// persistent and 9 (8 + 1) gives nonpersistent.
std::string DiskModeForFlags(std::uint32_t mode) {
  const bool nonPersistent = (mode & VixAddDeviceSpec::kAttachNonPersistent) != 0;
  const bool dependent = (mode & VixAddDeviceSpec::kAttachDependent) != 0;
  if (dependent) return nonPersistent ? "nonpersistent" : "persistent";
  return nonPersistent ? "independent_nonpersistent" : "independent_persistent";
}

namespace Adders {
namespace {

// A new disk file: flat backing in persistent mode, both provisioning flags
// always sent.
class HDDAdder final : public BusDeviceAdder<ns1__VirtualDisk> {
 public:
  // Provisioning 3 makes the disk thin and 2 makes it eagerly scrubbed. With 0 or another value
  // both flags are false, which means plain thick.
  HDDAdder(const DeviceList& devices, DiskBus kind, const VixAddDeviceSpec::HDD& disk)
      : BusDeviceAdder(devices, kind, disk.BusNumber, disk.UnitNumber),
        thinProvisioned_(disk.Provisioning == 3),
        eagerlyScrub_(disk.Provisioning == 2) {
    backing_.fileName = disk.FileName;
    backing_.diskMode = "persistent";
    // The backing takes these flags by pointer, where null would mean not sent. Pointing at
    // members lets a false value be sent too, and keeps the flags alive as long as the adder.
    backing_.thinProvisioned = &thinProvisioned_;
    backing_.eagerlyScrub = &eagerlyScrub_;
    TheDevice().backing = &backing_;
    TheDevice().capacityInKB = disk.CapacityKB;
    SetCreateFile();
  }

 private:
  bool thinProvisioned_;
  bool eagerlyScrub_;
  ns1__VirtualDiskFlatVer2BackingInfo backing_;
};

// The flat backing holds its mode as a string and gets a copy. The raw mapping backing holds a
// pointer, so its overload takes a non-const reference, and the string passed must outlive the
// backing.
void SetDiskMode(ns1__VirtualDiskFlatVer2BackingInfo& backing, const std::string& mode) { backing.diskMode = mode; }
void SetDiskMode(ns1__VirtualDiskRawDiskMappingVer1BackingInfo& backing, std::string& mode) { backing.diskMode = &mode; }

// A disk backing that owns its disk-mode text.
template <class Backing>
class BackingStorage : public Backing {
 public:
  BackingStorage(const std::string& fileName, std::string mode) : mode_(std::move(mode)) {
    this->fileName = fileName;
    // Passes the member, not the parameter, because a raw mapping backing keeps the address it is
    // given.
    SetDiskMode(*this, mode_);
  }
  // A copied raw mapping backing would still point at the mode text of its source, so copying is
  // ruled out.
  BackingStorage(const BackingStorage&) = delete;
  BackingStorage& operator=(const BackingStorage&) = delete;

 private:
  std::string mode_;
};

// The same, for a new child of a parent file of the same kind and mode.
template <class Backing>
class ClonedBackingStorage final : public BackingStorage<Backing> {
 public:
  // Child and parent each hold their own copy of the same mode text. The parent is a member, so
  // the pointer set in the body stays valid exactly as long as the child.
  ClonedBackingStorage(const std::string& fileName, const std::string& parentFileName, const std::string& mode)
      : BackingStorage<Backing>(fileName, mode), parent_(parentFileName, mode) {
    this->parent = &parent_;
  }

 private:
  BackingStorage<Backing> parent_;
};

// The result is held through the vim25 base class, which hides whether it is a plain backing or a
// clone with its parent. Mode 6 (2 + 4) arrives here with the raw mapping type and yields a raw
// mapping child of a raw mapping parent, both independent_persistent.
template <class Backing>
std::unique_ptr<ns1__VirtualDeviceBackingInfo> MakeBackingOf(const VixAddDeviceSpec::AttachedHDD& disk) {
  const std::string mode = DiskModeForFlags(disk.Mode);
  if ((disk.Mode & VixAddDeviceSpec::kAttachClone) != 0)
    return std::make_unique<ClonedBackingStorage<Backing>>(disk.FileName, disk.ParentFilename, mode);
  return std::make_unique<BackingStorage<Backing>>(disk.FileName, mode);
}

// The raw mapping bit picks the backing type at this point; the clone bit is left to
// MakeBackingOf, so the two combine freely.
std::unique_ptr<ns1__VirtualDeviceBackingInfo> MakeDiskBacking(const VixAddDeviceSpec::AttachedHDD& disk) {
  if ((disk.Mode & VixAddDeviceSpec::kAttachRawDiskMapping) != 0)
    return MakeBackingOf<ns1__VirtualDiskRawDiskMappingVer1BackingInfo>(disk);
  return MakeBackingOf<ns1__VirtualDiskFlatVer2BackingInfo>(disk);
}

class DiskAttacher final : public BusDeviceAdder<ns1__VirtualDisk> {
 public:
  DiskAttacher(const DeviceList& devices, DiskBus kind, const VixAddDeviceSpec::AttachedHDD& disk)
      : BusDeviceAdder(devices, kind, disk.BusNumber, disk.UnitNumber), backing_(MakeDiskBacking(disk)) {
    // The device gets a bare pointer while backing_ keeps ownership, so the adder must outlive
    // each use of the device.
    TheDevice().backing = backing_.get();
    TheDevice().capacityInKB = disk.CapacityKB;
    // Only a clone names a file that does not exist yet; other attached files are already there
    // and must not be created.
    if ((disk.Mode & VixAddDeviceSpec::kAttachClone) != 0) SetCreateFile();
  }

 private:
  std::unique_ptr<ns1__VirtualDeviceBackingInfo> backing_;
};

}  // namespace
}  // namespace Adders

std::shared_ptr<VixAddDeviceSpec> MakeIdeHDDAdder(const DeviceList& devices, const VixAddDeviceSpec::HDD& disk) {
  return std::make_shared<Adders::HDDAdder>(devices, Adders::DiskBus::IDE, disk);
}

std::shared_ptr<VixAddDeviceSpec> MakeScsiHDDAdder(const DeviceList& devices, const VixAddDeviceSpec::HDD& disk) {
  return std::make_shared<Adders::HDDAdder>(devices, Adders::DiskBus::SCSI, disk);
}

std::shared_ptr<VixAddDeviceSpec> MakeSataHDDAdder(const DeviceList& devices, const VixAddDeviceSpec::HDD& disk) {
  return std::make_shared<Adders::HDDAdder>(devices, Adders::DiskBus::SATA, disk);
}

std::shared_ptr<VixAddDeviceSpec> MakeNvmeHDDAdder(const DeviceList& devices, const VixAddDeviceSpec::HDD& disk) {
  return std::make_shared<Adders::HDDAdder>(devices, Adders::DiskBus::NVMe, disk);
}

std::shared_ptr<VixAddDeviceSpec> MakeIDEDiskAttacher(const DeviceList& devices,
                                                      const VixAddDeviceSpec::AttachedHDD& disk) {
  return std::make_shared<Adders::DiskAttacher>(devices, Adders::DiskBus::IDE, disk);
}

std::shared_ptr<VixAddDeviceSpec> MakeSCSIDiskAttacher(const DeviceList& devices,
                                                       const VixAddDeviceSpec::AttachedHDD& disk) {
  return std::make_shared<Adders::DiskAttacher>(devices, Adders::DiskBus::SCSI, disk);
}

}  // namespace VirtualWareRaw
