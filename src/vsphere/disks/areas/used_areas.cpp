// The used areas of one disk file: one extent over the whole disk on NFS,
// else the server's block map, walked region by region under a lease.

#include "core/error/safe_assert.h"
#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "vsphere/disks/areas/vix_disk_areas.h"
#include "vsphere/disks/block_maps/disk_region_requests.h"
#include "vsphere/connection/layer_trace.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/leases/lease_extra_log.h"

namespace VirtualWareRaw {
namespace {

// Bytes per block, used to turn the capacity in bytes into a block number.
constexpr std::uint32_t kBlockSize = 512;

}  // namespace

// The snapshot is checked first because both lookups below read its device list. The storage type
// then decides the route, and only the mapped one takes a lease and touches the holder.
DiskLayout VixDiskAreas::QueryUsedAreas(std::int32_t key, const std::string& path,
                                        std::unique_ptr<VixLeaseHolder>& holder) {
  if (snapshotId_.empty())
    throw Common::Error(COMMON_ERROR_LOCATION, kUsedAreasErrorCode,
                        Common::GetLocalizedString(Common::Msg::VsphereAreasNoSnapshot));
  TraceLine(Common::TRACE_LEVEL_DEBUG,
            Common::Format(std::wstring(L"Get used areas for device {0}. Path: {1}, snapshotID: {2}"),
                           static_cast<long long>(key), path, snapshotId_));
  const StorageDesc desc = GetStorageDesc(key, path);
  const DiskDeviceInfo device = FindDeviceByKey(key);
  switch (desc.Type) {
    case StorageType::Nfs:
      return GetNfsDiskLayout(desc, device);
    case StorageType::Iscsi:
    case StorageType::Local:
      return GetMappedDiskLayout(desc, device, holder);
  }
  // Reached when the type is none of the cases above.
  throw Common::Error(COMMON_ERROR_LOCATION, kUsedAreasErrorCode,
                      Common::GetLocalizedString(Common::Msg::VsphereNotImplemented));
}

// Shared by both routes; it leaves Extents empty for the caller to fill.
DiskLayout VixDiskAreas::MakeLayoutHeader(const std::string& path, const DiskDeviceInfo& device) {
  const DiskGeometry geometry = GetDiskGeometry(path);
  DiskLayout layout;
  layout.Path = Utf8ToWide(path);
  layout.Capacity = static_cast<std::uint64_t>(device.Capacity);
  layout.Geometry.Cylinders = static_cast<std::uint64_t>(geometry.Cylinders);
  // Heads and sectors are narrowed to eight bits, so each must be at most 255 to survive the cast.
  layout.Geometry.Heads = static_cast<std::uint8_t>(geometry.Heads);
  layout.Geometry.Sectors = static_cast<std::uint8_t>(geometry.Sectors);
  layout.BlockSize = kBlockSize;
  // Blocks count from zero: 1048576 bytes make 2048 blocks, and the last is 2047. Zero capacity is
  // handled apart because the unsigned subtraction would wrap to a huge number.
  layout.LastBlock = layout.Capacity == 0 ? 0 : layout.Capacity / kBlockSize - 1;
  return layout;
}

DiskLayout VixDiskAreas::GetNfsDiskLayout(const StorageDesc& desc, const DiskDeviceInfo& device) {
  SAFE_ASSERT(desc.ExternalStorageIDs.size() == 1);
  // Reading begin() of an empty set is undefined, so that case yields an empty id.
  const std::string id = desc.ExternalStorageIDs.empty() ? std::string() : *desc.ExternalStorageIDs.begin();
  TraceLine(
      Common::TRACE_LEVEL_DEBUG,
      Common::Format(std::wstring(L"Get disk logical extent fot disk: {0}, snapshotID: {1}, externalStorageID: {2}"),
                     desc.Path, snapshotId_, id));
  DiskLayout layout = MakeLayoutHeader(desc.Path, device);
  DiskExtent whole;
  whole.Storage.Type = StorageType::Nfs;
  whole.Storage.ExternalStorageID = Utf8ToWide(id);
  // Offsets in the disk and in the file are taken as the same, so one extent from 0 over the full
  // capacity covers everything, unused ranges included.
  whole.LogicalExtent.Start = 0;
  whole.LogicalExtent.Length = layout.Capacity;
  whole.PhysicalStart = 0;
  layout.Extents.push_back(whole);
  return layout;
}

// The provider check, the keeper and the geometry query come before the lease, so a failure in any
// of them leaves no lease behind and the caller's holder unchanged. Once the holder is assigned, a
// failed map request still throws, but the caller then keeps the new holder.
DiskLayout VixDiskAreas::GetMappedDiskLayout(const StorageDesc& desc, const DiskDeviceInfo& device,
                                             std::unique_ptr<VixLeaseHolder>& holder) {
  TraceLine(
      Common::TRACE_LEVEL_DEBUG,
      Common::Format(std::wstring(L"Get disk logical extent fot disk: {0}, snapshotID: {1}, externalStorageIDs: {2}"),
                     desc.Path, snapshotId_, JoinExternalStorageIds(desc.ExternalStorageIDs)));
  // A machine object made without a provider cannot keep leases.
  if (!SAFE_ASSERT(leaseKeeperProvider_))
    throw Common::Error(COMMON_ERROR_LOCATION, kUsedAreasErrorCode,
                        Common::GetLocalizedString(Common::Msg::InternalError));
  const std::shared_ptr<VixLeaseKeeper> keeper = leaseKeeperProvider_->GetLeaseKeeper();
  SAFE_ASSERT(GetSupp() && "supp");
  DiskLayout layout = MakeLayoutHeader(desc.Path, device);

  const VixLeaseDescriptor lease = AcquireLease(Session(), snapshotId_, desc.Path);
  // From here the keeper renews the lease until the caller drops the holder.
  holder = CreateAutoKeepLeaseHolder(keeper, lease);

  // Each reply says which part of the map it covers, and the next request starts where that part
  // ends. With a size of 100, a region at 0 of length 60 leads to a request at 60; a region there
  // of length 40 reaches 100 and ends the walk.
  std::int64_t mapStart = 0;
  for (;;) {
    const HostDiskBlockInfo region = RequestMapDiskRegion(Session(), lease, mapStart);
    for (const HostDiskBlockInfoMapping& mapping : region.map) {
      LogExtra("HostDiskBlockInfoMapping::element " + mapping.element);
      // Elements in angle brackets name no storage device: unmapped.
      if (mapping.element.find('<') != std::string::npos) continue;
      // The id is chosen once per mapping, since its extents all lie on the same element.
      const std::wstring id = SelectExternalStorageId(desc.Type, desc.ExternalStorageIDs, mapping.element);
      for (const HostDiskBlockInfoExtent& extent : mapping.extent)
        layout.Extents.push_back(MakeDiskExtent(extent, desc.Type, id));
    }
    SAFE_ASSERT(region.mapLength && "diskBlockInfo.mapLength");
    // A region that does not move the walk forward would be asked for forever.
    if (region.mapLength <= 0) break;
    mapStart = region.mapStart + region.mapLength;
    // Tested after the region's extents are stored, so the last region is kept and no request is
    // made at or past the end.
    if (mapStart >= region.size) break;
  }
  // Extents were appended in the order of the replies, so they are sorted once, after the last
  // region.
  SortDiskExtents(layout);
  return layout;
}

}  // namespace VirtualWareRaw
