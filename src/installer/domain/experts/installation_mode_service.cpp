/*
 * Sums up the expert's answers for all components of one package into a single installation mode.
 * A property filter picks the units, one pass over them collects flags, and a fixed order of
 * precedence turns the flags into the mode.
 */
#include "installer/domain/experts/installation_mode_service.h"

#include <utility>

#include "installer/domain/experts/component_properties.h"
#include "installer/domain/filters/property_filter.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

ComponentInstallationModeService::ComponentInstallationModeService(SpecificationPtr specification,
                                                                   ComponentExpertPtr expert)
    : specification_(std::move(specification)), expert_(std::move(expert)) {
  if (!specification_ || !expert_) throw MakeInternalError(COMMON_ERROR_LOCATION);
}

std::uint32_t ComponentInstallationModeService::GetInstallationMode(const std::wstring& package) {
  auto components = std::make_shared<PropertyFilter>();
  components->AddPresent(kMsiFeatureProperty);
  components->AddEqual(kMsiPackageProperty, package);
  bool installed = false;
  bool kept = false;
  bool toInstall = false;
  bool toUpgrade = false;
  bool toRemove = false;
  for (const auto& unit : specification_->GetUnits(components)) {
    const bool unitInstalled = expert_->GetInstalledState(unit) == kFeaturePresent;
    const std::uint32_t action = expert_->GetAction(unit);
    installed = installed || unitInstalled;
    // An absent, unselected component also answers kActionKeep, so it must be installed to count
    // as kept; otherwise it would turn an uninstall into a modify.
    kept = kept || (unitInstalled && action == kActionKeep);
    toInstall = toInstall || action == kActionInstall;
    toUpgrade = toUpgrade || action == kActionUpgrade;
    toRemove = toRemove || action == kActionRemove;
  }
  // The order decides mixed cases: one upgrade outweighs installs and removals. With one component
  // removed and another kept the mode is kModeModify; with none kept it is kModeUninstall.
  if (toUpgrade) return kModeUpdate;
  if (toInstall) return installed ? kModeModify : kModeInstall;
  if (toRemove) return kept ? kModeModify : kModeUninstall;
  // A package without matching units leaves every flag false and ends as kModeNothing.
  return installed ? kModeRepair : kModeNothing;
}

}  // namespace EnterpriseInstaller
