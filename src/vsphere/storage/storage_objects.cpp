/*
 * Fills a datastore object from one reply's values, converting sizes, parsing the server's texts
 * and rejecting a type it cannot place.
 */
#include "vsphere/storage/storage_objects.h"

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/enum_conversions.h"

namespace VirtualWareRaw {

VixStorageImpl::VixStorageImpl(std::shared_ptr<VixSupp> supp, std::string id, const DatastoreValues& values,
                               std::string datacenterId, const std::string& accessModeText)
    : supp_(std::move(supp)), id_(std::move(id)), datacenterId_(std::move(datacenterId)) {
  accessible_ = values.accessible;
  capacityMB_ = BytesToMiB(values.capacity);
  // An omitted value becomes 0, so callers cannot tell it from a reported zero.
  uncommittedMB_ = values.uncommitted ? BytesToMiB(*values.uncommitted) : 0;
  SAFE_ASSERT(!id_.empty());
  type_ = ParseDatastoreType(values.type);
  accessMode_ = ParseAccessMode(accessModeText);
  // Throwing in the constructor means that no finished datastore has the type Unknown.
  if (type_ == DatastoreType::Unknown) {
    throw Common::Error(COMMON_ERROR_LOCATION, kStorageTypeErrorCode,
                        Common::GetLocalizedString(Common::Msg::VsphereStorageTypeUnknown));
  }
  // Without a reported mode the field keeps its default, Normal.
  if (values.maintenanceMode) maintenanceMode_ = ParseMaintenanceMode(*values.maintenanceMode);
  name_ = values.name;
  url_ = values.url;
  freeSpaceMB_ = BytesToMiB(values.freeSpace);
  // The cast alone would wrap a negative size: -1 would become 18446744073709551615 instead of 0.
  maxFileSize_ = values.maxFileSize < 0 ? 0 : static_cast<std::uint64_t>(values.maxFileSize);
}

}  // namespace VirtualWareRaw
