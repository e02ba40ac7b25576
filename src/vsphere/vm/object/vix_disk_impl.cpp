/*
 * Holds one disk as a device record described it and answers questions about its contents through
 * the disk areas it shares. Plain properties come from the members copied at construction, while
 * changed areas, used areas and the change id go through Areas(), which throws when the disk was
 * made without any. Bus number and controller are not in the record and stay at 0 and null until
 * SetController is called.
 */
#include "vsphere/vm/object/vix_disk_impl.h"

#include "core/error/safe_assert.h"
#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "vsphere/connection/layer_trace.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/leases/lease_extra_log.h"
#include "vsphere/leases/vix_lease_composite_holder.h"
#include "vsphere/vocabulary/device_kinds.h"
#include "vsphere/vm/templates/not_implemented.h"

namespace VirtualWareRaw {
namespace {

void TraceUsedAreas(const wchar_t* pattern, const std::string& file) {
  TraceLine(Common::TRACE_LEVEL_DEBUG, Common::Format(std::wstring(pattern), file));
}

}  // namespace

VixDiskImpl::VixDiskImpl(const DiskRecord& disk, std::shared_ptr<VixDiskAreas> areas)
    : id_(MakeDevicePath(disk.key)),
      uuid_(disk.uuid),
      unitNumber_(disk.unitNumber),
      key_(disk.key),
      controllerKey_(disk.controllerKey),
      capacityKB_(disk.capacityKB),
      diskMode_(disk.diskMode),
      rawDiskMapping_(disk.rawDiskMapping),
      fileChain_(disk.fileChain),
      provisioning_(disk.provisioning),
      storageIO_(disk.storageIO ? std::make_unique<StorageIOAllocationImpl>(*disk.storageIO) : nullptr),
      areas_(std::move(areas)),
      unknownBacking_(disk.unknownBacking) {
  // The file chain is already set here, so the name can be read; it is empty when the chain has no
  // file.
  if (unknownBacking_) LogExtra("Unknown type of backing file. BaseBackingFile: " + GetFileName());
}

// A member added to the class must be listed here as well, or copies silently take its default
// value.
VixDiskImpl::VixDiskImpl(const VixDiskImpl& other)
    : id_(other.id_),
      uuid_(other.uuid_),
      busNumber_(other.busNumber_),
      unitNumber_(other.unitNumber_),
      key_(other.key_),
      controllerKey_(other.controllerKey_),
      capacityKB_(other.capacityKB_),
      controller_(other.controller_ ? other.controller_->Clone() : nullptr),
      diskMode_(other.diskMode_),
      rawDiskMapping_(other.rawDiskMapping_),
      fileChain_(other.fileChain_),
      provisioning_(other.provisioning_),
      storageIO_(other.storageIO_ ? other.storageIO_->Clone() : nullptr),
      areas_(other.areas_),
      unknownBacking_(other.unknownBacking_) {}

VixDiskImpl& VixDiskImpl::operator=(const VixDiskImpl& other) {
  if (this != &other) {
    // Copying first and moving afterwards leaves this disk unchanged when cloning the controller
    // or the allocation throws.
    VixDiskImpl copy(other);
    *this = std::move(copy);
  }
  return *this;
}

bool VixDiskImpl::IsNonPersistent() {
  return diskMode_ == VirtualDiskMode::Other || diskMode_ == VirtualDiskMode::IndependentNonpersistent;
}

VixDiskAreas& VixDiskImpl::Areas() {
  if (!areas_) throw NotImplementedError(COMMON_ERROR_LOCATION);
  return *areas_;
}

std::vector<ChangedArea> VixDiskImpl::QueryChangedAreas(const std::string& changeId) {
  // The areas are asked by device key, not by file name.
  return Areas().GetChangedAreas(key_, changeId);
}

std::string VixDiskImpl::GetChangeId() { return Areas().GetChangeId(key_); }

DiskLayout VixDiskImpl::QueryUsedAreas(std::unique_ptr<VixLeaseHolder>& holder) {
  TraceUsedAreas(L"Starded QueryUsedAreas for {0}", GetFileName());
  // Checked before Areas(), so a disk of unknown backing gets this error even when it has no
  // areas.
  if (unknownBacking_)
    throw Common::Error(COMMON_ERROR_LOCATION, kBackingInfoErrorCode,
                        Common::GetLocalizedString(Common::Msg::VsphereAreasBackingUnknown));
  VixDiskAreas& areas = Areas();
  // Until the whole chain is read the leases are this call's: an error
  // drops them with the composite, and the caller's holder stays as it was.
  auto composite = std::make_unique<VixLeaseCompositeHolder>();
  std::vector<DiskLayout> layouts;
  layouts.reserve(fileChain_.size());
  // For a chain of child and parent the layouts end up as child first, parent second, and the
  // merge gets them in that order.
  for (const std::string& file : fileChain_) {
    std::unique_ptr<VixLeaseHolder> fileHolder;
    layouts.push_back(areas.QueryUsedAreas(key_, file, fileHolder));
    // The areas may leave the holder null for a file; then there is no lease to keep.
    if (fileHolder) composite->Add(std::move(fileHolder));
  }
  DiskLayout merged = MergeDiskExtents(layouts);
  // Whatever the caller's holder held before is released here. With an empty chain it gets a
  // composite without leases.
  holder = std::move(composite);
  TraceUsedAreas(L"Ended QueryUsedAreas for {0}", GetFileName());
  return merged;
}

void VixDiskImpl::SetController(VixDiskControllerImpl& controller) {
  // Number and controller copy are set together so that they agree; later changes to the passed
  // controller do not reach this disk.
  busNumber_ = controller.GetBusNumber();
  controller_ = std::make_unique<VixDiskControllerImpl>(controller);
}

}  // namespace VirtualWareRaw
