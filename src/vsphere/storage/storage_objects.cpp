#include "vsphere/storage/storage_objects.h"

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "soapH.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/enum_conversions.h"

namespace VirtualWareRaw {

std::uint64_t BytesToMiB(std::int64_t bytes) {
  return bytes < 0 ? 0 : static_cast<std::uint64_t>(bytes) >> 20;
}

VixStorageImpl::VixStorageImpl(std::shared_ptr<VixSupp> supp, std::string id, const ns1__DatastoreSummary& summary,
                               const ns1__DatastoreInfo& info, std::string datacenterId,
                               const std::string& accessModeText)
    : supp_(std::move(supp)), id_(std::move(id)), datacenterId_(std::move(datacenterId)) {
  accessible_ = summary.accessible;
  capacityMB_ = BytesToMiB(summary.capacity);
  uncommittedMB_ = summary.uncommitted != nullptr ? BytesToMiB(*summary.uncommitted) : 0;
  SAFE_ASSERT(!id_.empty());
  type_ = ParseDatastoreType(summary.type);
  accessMode_ = ParseAccessMode(accessModeText);
  if (type_ == DatastoreType::Unknown) {
    throw Common::Error(COMMON_ERROR_LOCATION, kStorageTypeErrorCode,
                        Common::GetLocalizedString(Common::Msg::VsphereStorageTypeUnknown));
  }
  if (summary.maintenanceMode != nullptr) maintenanceMode_ = ParseMaintenanceMode(*summary.maintenanceMode);
  name_ = summary.name;
  url_ = summary.url;
  freeSpaceMB_ = BytesToMiB(summary.freeSpace);
  maxFileSize_ = info.maxFileSize < 0 ? 0 : static_cast<std::uint64_t>(info.maxFileSize);
}

}  // namespace VirtualWareRaw
