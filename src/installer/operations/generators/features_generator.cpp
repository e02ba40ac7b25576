/*
 * Turns the action chosen for each feature of a package into Windows Installer's feature
 * properties. Generate first sorts the features into three lists, then builds the properties,
 * because what is sent for one list depends on whether the others are empty.
 */
#include "installer/operations/generators/features_generator.h"

#include <utility>
#include <vector>

#include "installer/domain/experts/component_properties.h"
#include "installer/domain/text/installer_text.h"
#include "installer/operations/properties/package_units.h"

namespace EnterpriseInstaller {
namespace {

// Windows Installer expects the feature names in these properties to be separated by commas.
std::wstring Join(const std::vector<std::wstring>& features) { return JoinWithQuotes(features, L",", L""); }

}  // namespace

FeaturesMsiPropertiesGenerator::FeaturesMsiPropertiesGenerator(SpecificationPtr specification,
                                                               ComponentExpertPtr expert)
    : specification_(std::move(specification)), expert_(std::move(expert)) {}

MsiProperties FeaturesMsiPropertiesGenerator::Generate(const std::wstring& package) {
  std::vector<std::wstring> install;
  std::vector<std::wstring> remove;
  std::vector<std::wstring> reinstall;
  for (const SpecificationUnitPtr& unit : GetPackageUnitsWith(*specification_, package, kMsiFeatureProperty)) {
    std::wstring feature = unit->GetProperty(kMsiFeatureProperty);
    const std::uint32_t action = expert_->GetAction(unit);
    if (action == kActionInstall || action == kActionUpgrade) {
      install.push_back(std::move(feature));
    } else if (action == kActionRemove) {
      // A feature with any other action is listed below only if it is already installed; otherwise
      // it appears in no property.
      remove.push_back(std::move(feature));
    } else if (expert_->GetInstalledState(unit) == kFeaturePresent) {
      reinstall.push_back(std::move(feature));
    }
  }

  MsiProperties properties;
  if (!install.empty()) properties.push_back({L"ADDLOCAL", Join(install), false});
  if (!remove.empty()) {
    // If A is removed while installed B stays, reinstall holds B and the result is REMOVE=A. If
    // both are removed, the other lists are empty and the result is "ALL".
    const bool everything = install.empty() && reinstall.empty();
    properties.push_back({L"REMOVE", everything ? L"ALL" : Join(remove), false});
  }
  if (!reinstall.empty() && install.empty() && remove.empty()) {
    properties.push_back({L"REINSTALL", Join(reinstall), false});
  }
  return properties;
}

}  // namespace EnterpriseInstaller
