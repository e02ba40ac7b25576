#include "vsphere/vm/object/vix_disk_impl.h"

#include "core/error/safe_assert.h"
#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "soapH.h"
#include "vsphere/connection/layer_trace.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/enum_conversions.h"
#include "vsphere/conversion/inventory/view_values.h"
#include "vsphere/leases/lease_extra_log.h"
#include "vsphere/leases/vix_lease_composite_holder.h"
#include "vsphere/vm/devices/device_kinds.h"
#include "vsphere/vm/templates/not_implemented.h"

namespace VirtualWareRaw {
namespace {


// The backing's own file, whatever its kind: a raw disk's is its
// descriptor; empty only for a disk without any file.
std::string OwnFileOf(const ns1__VirtualDeviceBackingInfo* backing) {
  if (const auto* file = detail::ValueAs<ns1__VirtualDeviceFileBackingInfo>(backing)) return file->fileName;
  if (const auto* raw = detail::ValueAs<ns1__VirtualDiskRawDiskVer2BackingInfo>(backing))
    return raw->descriptorFileName;
  return {};
}

// The parents' files after the own one, nearest first.
template <class Backing>
void AppendParents(const Backing& backing, std::vector<std::string>& chain) {
  for (const Backing* link = backing.parent; link != nullptr; link = link->parent) chain.push_back(link->fileName);
}

// 3 thin, 2 thick eagerly zeroed, 1 thick; 0 when the backing does not say.
std::int32_t ProvisioningOf(const ns1__VirtualDiskFlatVer2BackingInfo& backing) {
  if (backing.thinProvisioned == nullptr) return 0;
  if (*backing.thinProvisioned) return 3;
  return backing.eagerlyScrub != nullptr && *backing.eagerlyScrub ? 2 : 1;
}

void TraceUsedAreas(const wchar_t* pattern, const std::string& file) {
  TraceLine(Common::TRACE_LEVEL_DEBUG, Common::Format(std::wstring(pattern), file));
}

}  // namespace

VixDiskImpl::VixDiskImpl(const ns1__VirtualDisk& disk, std::shared_ptr<VixDiskAreas> areas)
    : id_(MakeDevicePath(disk.key)),
      key_(disk.key),
      capacityKB_(disk.capacityInKB),
      areas_(std::move(areas)) {
  SAFE_ASSERT(disk.controllerKey && disk.unitNumber);
  if (disk.controllerKey != nullptr) controllerKey_ = *disk.controllerKey;
  if (disk.unitNumber != nullptr) unitNumber_ = *disk.unitNumber;
  if (disk.storageIOAllocation != nullptr)
    storageIO_ = std::make_unique<StorageIOAllocationImpl>(*disk.storageIOAllocation);

  fileChain_.push_back(OwnFileOf(disk.backing));
  if (const auto* flat2 = detail::ValueAs<ns1__VirtualDiskFlatVer2BackingInfo>(disk.backing)) {
    AppendParents(*flat2, fileChain_);
    diskMode_ = ParseDiskMode(flat2->diskMode);
    if (flat2->uuid != nullptr) uuid_ = *flat2->uuid;
    provisioning_ = ProvisioningOf(*flat2);
  } else if (const auto* mapping = detail::ValueAs<ns1__VirtualDiskRawDiskMappingVer1BackingInfo>(disk.backing)) {
    AppendParents(*mapping, fileChain_);
    if (mapping->diskMode != nullptr) diskMode_ = ParseDiskMode(*mapping->diskMode);
    if (mapping->uuid != nullptr) uuid_ = *mapping->uuid;
    rawDiskMapping_ = true;
  } else if (const auto* sparse2 = detail::ValueAs<ns1__VirtualDiskSparseVer2BackingInfo>(disk.backing)) {
    AppendParents(*sparse2, fileChain_);
    diskMode_ = ParseDiskMode(sparse2->diskMode);
    if (sparse2->uuid != nullptr) uuid_ = *sparse2->uuid;
  } else if (const auto* seSparse = detail::ValueAs<ns1__VirtualDiskSeSparseBackingInfo>(disk.backing)) {
    AppendParents(*seSparse, fileChain_);
    diskMode_ = ParseDiskMode(seSparse->diskMode);
    if (seSparse->uuid != nullptr) uuid_ = *seSparse->uuid;
  } else if (const auto* flat1 = detail::ValueAs<ns1__VirtualDiskFlatVer1BackingInfo>(disk.backing)) {
    AppendParents(*flat1, fileChain_);
    diskMode_ = ParseDiskMode(flat1->diskMode);
  } else if (const auto* sparse1 = detail::ValueAs<ns1__VirtualDiskSparseVer1BackingInfo>(disk.backing)) {
    AppendParents(*sparse1, fileChain_);
    diskMode_ = ParseDiskMode(sparse1->diskMode);
  } else {
    unknownBacking_ = true;
    LogExtra("Unknown type of backing file. BaseBackingFile: " + fileChain_.front());
  }
}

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
  return Areas().GetChangedAreas(key_, changeId);
}

std::string VixDiskImpl::GetChangeId() { return Areas().GetChangeId(key_); }

DiskLayout VixDiskImpl::QueryUsedAreas(std::unique_ptr<VixLeaseHolder>& holder) {
  TraceUsedAreas(L"Starded QueryUsedAreas for {0}", GetFileName());
  if (unknownBacking_)
    throw Common::Error(COMMON_ERROR_LOCATION, kBackingInfoErrorCode,
                        Common::GetLocalizedString(Common::Msg::VsphereAreasBackingUnknown));
  VixDiskAreas& areas = Areas();
  // Until the whole chain is read the leases are this call's: an error
  // drops them with the composite, and the caller's holder stays as it was.
  auto composite = std::make_unique<VixLeaseCompositeHolder>();
  std::vector<DiskLayout> layouts;
  layouts.reserve(fileChain_.size());
  for (const std::string& file : fileChain_) {
    std::unique_ptr<VixLeaseHolder> fileHolder;
    layouts.push_back(areas.QueryUsedAreas(key_, file, fileHolder));
    if (fileHolder) composite->Add(std::move(fileHolder));
  }
  DiskLayout merged = MergeDiskExtents(layouts);
  holder = std::move(composite);
  TraceUsedAreas(L"Ended QueryUsedAreas for {0}", GetFileName());
  return merged;
}

void VixDiskImpl::SetController(VixDiskControllerImpl& controller) {
  busNumber_ = controller.GetBusNumber();
  controller_ = std::make_unique<VixDiskControllerImpl>(controller);
}

}  // namespace VirtualWareRaw
