// Where a disk file lives: the datastore its backing names, and how that
// datastore reaches its storage from the first host that mounts it.

#include "core/error/safe_assert.h"
#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "vsphere/disks/areas/vix_disk_areas.h"
#include "vsphere/connection/layer_trace.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/machine_config/snapshot_disk_devices.h"

namespace VirtualWareRaw {
namespace {

// The localized text is a pattern with a place for one argument, such as the path or datastore at
// fault.
Common::Error UsedAreasError(const Common::ErrorLocation& location, Common::MessageKey key,
                             const std::string& argument) {
  const std::wstring text = Common::Format(std::wstring(Common::GetLocalizedString(key)), argument);
  return Common::Error(location, kUsedAreasErrorCode, text.c_str());
}

}  // namespace

// For "[ds1] vm/a.vmdk" the brackets are at 0 and 4, so substr(1, 3) gives "ds1". The result ""
// also comes from "[]", so callers cannot tell an empty name from a malformed path.
std::string GetDatastoreNameOfPath(const std::string& path) {
  const std::size_t open = path.find('[');
  const std::size_t close = path.find(']');
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  return path.substr(open + 1, close - open - 1);
}

// The set keeps a unit once even when several adapters or targets lead to it.
std::set<std::string> CollectIscsiUnitNames(const VmfsVolumeInfo& volume) {
  std::set<std::string> names;
  for (const IscsiAdapterInfo& adapter : volume.iScsiAdapters)
    for (const IscsiTargetInfo& target : adapter.targets)
      for (const LunInfo& lun : target.luns) names.insert(lun.diskName);
  return names;
}

// The disk is looked up by key alone; the path serves only the trace and the error text.
std::string VixDiskAreas::GetDatastoreKey(std::int32_t key, const std::string& path) {
  TraceLine(Common::TRACE_LEVEL_DEBUG,
            Common::Format(std::wstring(L"Get datastore key for device {0}. Path: {1}, snapshotID: {2}"),
                                    static_cast<long long>(key), path, snapshotId_));
  // Read afresh: the cached records keep no backing.
  if (std::optional<std::string> datastoreId = ReadDiskDatastoreId(Session(), snapshotId_, key))
    return std::move(*datastoreId);
  throw UsedAreasError(COMMON_ERROR_LOCATION, Common::Msg::VsphereAreasDatastoreNotFound, path);
}

// The host is found through the disk's key, but the volume is looked up by the name in the path,
// so that host must also know the datastore the path names.
StorageDesc VixDiskAreas::GetStorageDesc(std::int32_t key, const std::string& path) {
  SAFE_ASSERT(GetSupp() && "supp");
  const std::string datastoreId = GetDatastoreKey(key, path);
  // The storage calls take a shared session; this one is only borrowed.
  const std::shared_ptr<VixSupp> session(std::shared_ptr<VixSupp>(), GetSupp());
  const std::list<std::wstring> hosts = CollectDatastoreHosts(session, datastoreId);
  if (hosts.empty()) throw UsedAreasError(COMMON_ERROR_LOCATION, Common::Msg::VsphereDatastoreHostsFailed, datastoreId);

  const std::string datastoreName = GetDatastoreNameOfPath(path);
  // Only the first host of the list is asked; the others are not tried if it fails or knows no
  // such volume.
  const std::unique_ptr<StorageBackingEx> backing = CreateDatastoreBacking(session, Common::WideToNarrow(hosts.front()));
  NasVolumeInfo nas;
  // NAS is tried before VMFS. The single id joins host and path, so "nas1" and "/vol/a" give
  // "nas1:/vol/a"; GetNfsDiskLayout relies on there being exactly one.
  if (backing->GetNasVolume(datastoreName, nas)) return {StorageType::Nfs, {nas.remoteHost + ":" + nas.remotePath}, path};
  VmfsVolumeInfo vmfs;
  if (backing->GetVmfsVolume(datastoreName, vmfs)) {
    // iSCSI is tested first, so a volume that lists both iSCSI and Fibre Channel adapters is
    // reported as iSCSI.
    if (!vmfs.iScsiAdapters.empty()) {
      std::set<std::string> units = CollectIscsiUnitNames(vmfs);
      if (units.empty())
        throw Common::Error(COMMON_ERROR_LOCATION, kUsedAreasErrorCode,
                            Common::GetLocalizedString(Common::Msg::InternalError));
      return {StorageType::Iscsi, std::move(units), path};
    }
    // No adapter of either kind means a local device, which needs no unit ids. A volume with Fibre
    // Channel adapters only falls through to the unsupported error.
    if (vmfs.fcAdapters.empty()) return {StorageType::Local, {}, path};
  }
  throw UsedAreasError(COMMON_ERROR_LOCATION, Common::Msg::VsphereAreasDatastoreTypeUnsupported, datastoreName);
}

}  // namespace VirtualWareRaw
