/*
 * Answers where a host's volumes live and which hosts mount a datastore, each from one retrieval.
 * The retrieval hands its result to a callback as an optional: a missing value throws with
 * kGeneralErrorCode, and a callback that never runs leaves the result empty. Volume lookups
 * afterwards work on the copy kept in the backing object and send no request.
 */
#include "vsphere/storage/storage_backing.h"

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/conversion/storage/storage_volumes.h"

namespace VirtualWareRaw {
namespace {

Common::Error MakeBackingError(const Common::ErrorLocation& location, const std::wstring& text) {
  return Common::Error(location, kGeneralErrorCode, text.c_str());
}

// One template serves both maps, whose record types differ. The record is assigned only after a
// hit, so a miss leaves the caller's info as it was.
template <class Volume>
bool FindVolume(const std::map<std::string, Volume>& volumes, const std::string& name, Volume& info) {
  const auto found = volumes.find(name);
  if (found == volumes.end()) return false;
  info = found->second;
  return true;
}

}  // namespace

bool DatastoreBackingImpl::GetNasVolume(const std::string& name, NasVolumeInfo& info) {
  return FindVolume(volumes_.nasVolumes, name, info);
}

bool DatastoreBackingImpl::GetVmfsVolume(const std::string& name, VmfsVolumeInfo& info) {
  return FindVolume(volumes_.vmfsVolumes, name, info);
}

std::unique_ptr<StorageBackingEx> CreateDatastoreBacking(std::shared_ptr<VixSupp> supp, const std::string& hostId) {
  // Made up front so that the caller gets an empty backing, not a null pointer, when the retrieval
  // never calls back.
  auto backing = std::make_unique<DatastoreBackingImpl>();
  RetrieveHostStorageVolumes(supp, hostId, [&](const std::optional<HostStorageVolumes>& volumes) {
    if (!volumes) {
      throw MakeBackingError(COMMON_ERROR_LOCATION,
                             Common::GetLocalizedString(Common::Msg::VsphereDatastoreLocationFailed));
    }
    backing = std::make_unique<DatastoreBackingImpl>(*volumes);
  });
  return backing;
}

std::list<std::wstring> CollectDatastoreHosts(const std::shared_ptr<VixSupp>& supp, const std::string& datastoreId) {
  std::list<std::wstring> hosts;
  RetrieveDatastoreMounts(supp, datastoreId, [&](const std::optional<std::vector<DatastoreMount>>& mounts) {
    if (!mounts) {
      throw MakeBackingError(
          COMMON_ERROR_LOCATION,
          Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereDatastoreHostsFailed)),
                         datastoreId));
    }
    // Takes over each mount's host id in order, without filtering or removing duplicates.
    for (const DatastoreMount& mount : *mounts) hosts.push_back(Utf8ToWide(mount.hostId));
  });
  return hosts;
}

}  // namespace VirtualWareRaw
