/*
 * Turns a negative space verdict into one error message during an upgrade. Examine reads the
 * verdict and the drive figures as the disk usage management last computed them and does not ask
 * for an update, so they must be current beforehand.
 */
#include "installer/framework/disk/disk_usage_inspector.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "installer/framework/disk/format_size.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

namespace {

// The issue names at most this many drives.
constexpr std::size_t kListedDrives = 2;

// A plain cast would turn 2^63 bytes into a negative size; such values are held at the largest
// signed one.
std::int64_t AsSigned(std::uint64_t bytes) {
  return static_cast<std::int64_t>(std::min<std::uint64_t>(bytes, std::numeric_limits<std::int64_t>::max()));
}

}  // namespace

DiskUsageInspector::DiskUsageInspector(std::shared_ptr<OrvaInstaller::DiskUsageManagement> management,
                                       ProductExpertPtr productExpert)
    : management_(std::move(management)), productExpert_(std::move(productExpert)) {
  if (!management_ || !productExpert_) throw MakeInternalError(COMMON_ERROR_LOCATION);
}

void DiskUsageInspector::Examine(MessageConsumer& consumer) {
  if (management_->HasEnoughSpace() || !productExpert_->IsUpgrade()) return;
  std::wstring text = Common::GetLocalizedString(Common::Msg::NotEnoughFreeSpace);
  const std::vector<OrvaInstaller::DriveUsage> drives = management_->GetDrivesUsage();
  // With no drive listed, the message is the general sentence alone.
  for (std::size_t i = 0; i < drives.size() && i < kListedDrives; ++i) {
    text += L"\n";
    text += Common::Format(Common::GetLocalizedString(Common::Msg::MoreThanRequiredOnDrive),
                           OrvaInstaller::FormatSize(AsSigned(drives[i].requiredWithTemp)), drives[i].drive);
  }
  consumer.Consume(Message{kMessageError, text});
}

}  // namespace EnterpriseInstaller
