/*
 * Translates the service account settings of a package's units into properties whose names the
 * units themselves supply. Generate appends to one list for all matching units, and PropertyName
 * checks each name on the way, so one bad name ends the whole call and no partial list is
 * returned.
 */
#include "installer/operations/generators/win_service_generator.h"

#include <utility>

#include "installer/domain/keys/setting_values.h"
#include "installer/domain/settings/service_user_unit_settings.h"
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
       GetPackageUnitsWith(*specification_, package, ServiceUserUnitSettings::kAccount)) {
    // The state after the installation counts, not the action, so a unit that is to be absent adds
    // nothing.
    if (expert_->GetResultingState(unit) != kFeaturePresent) continue;
    const ServiceUserUnitSettings serviceUser(unit);
    const std::wstring account = serviceUser.Account();
    // The first two account kinds need one switch property each; any other value adds two entries,
    // login and password, and only the password is marked hidden.
    if (account == kServiceAccountSystem) {
      properties.push_back({PropertyName(*unit, "msi.property.useSystemAccount"), kTrueValue, false});
    } else if (account == kServiceAccountNew) {
      properties.push_back({PropertyName(*unit, "msi.property.createNewAccount"), kTrueValue, false});
    } else {
      properties.push_back(
          {PropertyName(*unit, "msi.property.serviceUserName"), serviceUser.Login(), false});
      // Raw: the property text doubles its quotes (FormatMsiPropertiesText).
      properties.push_back({PropertyName(*unit, "msi.property.servicePassword"),
                            serviceUser.Password(), true});
    }
  }
  return properties;
}

}  // namespace EnterpriseInstaller
