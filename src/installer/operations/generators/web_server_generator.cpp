/*
 * Produces the port property from the first unit of the package that has a port setting, and
 * nothing when there is no such unit.
 */
#include "installer/operations/generators/web_server_generator.h"

#include <utility>

#include "installer/operations/properties/package_units.h"

namespace EnterpriseInstaller {

WebServerMsiPropertiesGenerator::WebServerMsiPropertiesGenerator(SpecificationPtr specification,
                                                                 ComponentExpertPtr expert)
    : specification_(std::move(specification)), expert_(std::move(expert)) {}

MsiProperties WebServerMsiPropertiesGenerator::Generate(const std::wstring& package) {
  SpecificationUnitPtr unit = FindFirstPackageUnitWith(*specification_, package, "settings.webServer.port");
  if (!unit) return {};
  // The planned action decides, not the mere presence of the unit: with any action but install or
  // upgrade the package gets no port.
  const std::uint32_t action = expert_->GetAction(unit);
  if (action != kActionInstall && action != kActionUpgrade) return {};
  return {{L"WEB_SERVER_PORT", unit->GetProperty("settings.webServer.port"), false}};
}

}  // namespace EnterpriseInstaller
