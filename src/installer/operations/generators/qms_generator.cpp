/*
 * Describes the management server's database connection and message port to the package. Generate
 * works from the component's state after the run, not from its action, so a server that is merely
 * kept still gets its properties.
 */
#include "installer/operations/generators/qms_generator.h"

#include <utility>

#include "installer/domain/text/installer_text.h"
#include "installer/operations/properties/package_units.h"

namespace EnterpriseInstaller {

QmsMsiPropertiesGenerator::QmsMsiPropertiesGenerator(SpecificationPtr specification, ComponentExpertPtr expert)
    : specification_(std::move(specification)), expert_(std::move(expert)) {}

MsiProperties QmsMsiPropertiesGenerator::Generate(const std::wstring& package) {
  SpecificationUnitPtr unit = FindPackageUnitWithId(*specification_, package, L"managementServer");
  if (!unit || expert_->GetResultingState(unit) != kFeaturePresent) return {};
  MsiProperties properties;
  // For any other database value the SQL properties are left out and only the port is sent.
  if (unit->GetProperty("settings.db") == L"mssql") {
    properties.push_back({L"SQL_DRIVER", unit->GetProperty("settings.db.driver"), false});
    properties.push_back({L"SQL_INSTANCE", unit->GetProperty("settings.db.instance"), false});
    // "user:password"; the user ends at the first ":", so the password may hold more.
    const std::wstring auth = unit->GetProperty("settings.db.auth");
    const std::size_t colon = auth.find(L':');
    // Driver and instance are sent even when no login follows. "sa:p:w" gives user "sa" and
    // password "p:w", while text without a colon gives no login at all.
    if (auth != L"service-account" && colon != std::wstring::npos) {
      properties.push_back({L"SQL_USER_NAME", auth.substr(0, colon), false});
      properties.push_back({L"SQL_PASSWORD_ENCODED", ToBase64(auth.substr(colon + 1)), true});
    }
  }
  properties.push_back({L"ZMQ_PORT", unit->GetProperty("settings.zmqPort"), false});
  return properties;
}

}  // namespace EnterpriseInstaller
