/*
 * Passes the ESX server's address and credentials to the package, but only as a complete set.
 * Generate finds the unit, asks the expert for its action, and then reads the settings.
 */
#include "installer/operations/generators/esx_generator.h"

#include <utility>

#include "installer/domain/keys/setting_values.h"
#include "installer/domain/settings/esx_server_unit_settings.h"
#include "installer/operations/properties/package_units.h"

namespace EnterpriseInstaller {

EsxMsiPropertiesGenerator::EsxMsiPropertiesGenerator(SpecificationPtr specification, ComponentExpertPtr expert)
    : specification_(std::move(specification)), expert_(std::move(expert)) {}

MsiProperties EsxMsiPropertiesGenerator::Generate(const std::wstring& package) {
  SpecificationUnitPtr unit = FindFirstPackageUnitWith(*specification_, package, EsxServerUnitSettings::kHost);
  // The null test must come first, since the expert and the settings both need a unit.
  if (!unit || expert_->GetAction(unit) != kActionInstall) return {};
  const EsxServerUnitSettings server(unit);
  const std::wstring host = server.Host();
  const std::wstring user = server.User();
  const std::wstring password = server.Password();
  const bool complete = !host.empty() && !user.empty() && !password.empty();
  MsiProperties properties{{L"SET_ESX_SERVER", complete ? kTrueValue : kFalseValue, false}};
  // With a host and user but no password, only SET_ESX_SERVER with kFalseValue is sent, and the
  // partial data is held back.
  if (!complete) return properties;
  properties.push_back({L"ESX_HOST", host, false});
  properties.push_back({L"ESX_USER", user, false});
  // Raw: the property text doubles its quotes (FormatMsiPropertiesText).
  properties.push_back({L"ESX_PASSWORD", password, true});
  return properties;
}

}  // namespace EnterpriseInstaller
