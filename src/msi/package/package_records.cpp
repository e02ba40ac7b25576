/*
 * Decides media order, upgrade version ranges and which cabinets are external.
 */
#include "msi/package/package_records.h"

namespace EnterpriseInstaller::Msi {

bool operator<(const Media& left, const Media& right) { return left.cabinet < right.cabinet; }

bool MajorUpgrade::IsVersionInRange(const Common::Version& version) const {
  int low = version.Compare(versionMin);
  // A version equal to versionMin compares as 0: it passes with the inclusive bit, but fails
  // without it, where 1 is required.
  if ((attributes & kUpgradeMinInclusive) != 0 ? low == -1 : low != 1) return false;
  int high = version.Compare(versionMax);
  if ((attributes & kUpgradeMaxInclusive) != 0 ? high == 1 : high != -1) return false;
  return true;
}

bool ExternalMediaFilter::Accept(const Media& media) const { return media.cabinet.empty() || media.cabinet[0] != L'#'; }

}  // namespace EnterpriseInstaller::Msi
