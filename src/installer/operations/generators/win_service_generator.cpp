#include "installer/operations/generators/win_service_generator.h"

#include <utility>

#include "installer/domain/keys/setting_values.h"
#include "installer/operations/properties/msi_property_text.h"
#include "installer/operations/properties/package_units.h"

namespace EnterpriseInstaller {
namespace {

// The property name a unit setting holds; it comes from the installation
// files, so it is checked before it can reach a property text.
std::wstring PropertyName(const SpecificationUnit& unit, const char* setting) {
  std::wstring name = unit.GetProperty(setting);
  CheckMsiPropertyName(name);
  return name;
}

}  // namespace

WinServiceMsiPropertiesGenerator::WinServiceMsiPropertiesGenerator(SpecificationPtr specification,
                                                                   ComponentExpertPtr expert)
    : specification_(std::move(specification)), expert_(std::move(expert)) {}

MsiProperties WinServiceMsiPropertiesGenerator::Generate(const std::wstring& package) {
  MsiProperties properties;
  for (const SpecificationUnitPtr& unit :
       GetPackageUnitsWith(*specification_, package, "settings.serviceUser.account")) {
    if (expert_->GetResultingState(unit) != kFeaturePresent) continue;
    const std::wstring account = unit->GetProperty("settings.serviceUser.account");
    if (account == kServiceAccountSystem) {
      properties.push_back({PropertyName(*unit, "msi.property.useSystemAccount"), kTrueValue, false});
    } else if (account == kServiceAccountNew) {
      properties.push_back({PropertyName(*unit, "msi.property.createNewAccount"), kTrueValue, false});
    } else {
      properties.push_back(
          {PropertyName(*unit, "msi.property.serviceUserName"), unit->GetProperty("settings.serviceUser.login"), false});
      // Raw: the property text doubles its quotes (FormatMsiPropertiesText).
      properties.push_back({PropertyName(*unit, "msi.property.servicePassword"),
                            unit->GetProperty("settings.serviceUser.password"), true});
    }
  }
  return properties;
}

}  // namespace EnterpriseInstaller
