#include "installer/operations/generators/esx_generator.h"

#include <utility>

#include "installer/domain/keys/setting_values.h"
#include "installer/operations/properties/package_units.h"

namespace EnterpriseInstaller {

EsxMsiPropertiesGenerator::EsxMsiPropertiesGenerator(SpecificationPtr specification, ComponentExpertPtr expert)
    : specification_(std::move(specification)), expert_(std::move(expert)) {}

MsiProperties EsxMsiPropertiesGenerator::Generate(const std::wstring& package) {
  SpecificationUnitPtr unit = FindFirstPackageUnitWith(*specification_, package, "settings.esxServer.host");
  if (!unit || expert_->GetAction(unit) != kActionInstall) return {};
  const std::wstring host = unit->GetProperty("settings.esxServer.host");
  const std::wstring user = unit->GetProperty("settings.esxServer.user");
  const std::wstring password = unit->GetProperty("settings.esxServer.password");
  const bool complete = !host.empty() && !user.empty() && !password.empty();
  MsiProperties properties{{L"SET_ESX_SERVER", complete ? kTrueValue : kFalseValue, false}};
  if (!complete) return properties;
  properties.push_back({L"ESX_HOST", host, false});
  properties.push_back({L"ESX_USER", user, false});
  // Raw: the property text doubles its quotes (FormatMsiPropertiesText).
  properties.push_back({L"ESX_PASSWORD", password, true});
  return properties;
}

}  // namespace EnterpriseInstaller
