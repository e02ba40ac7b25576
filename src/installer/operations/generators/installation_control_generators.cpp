/*
 * Yields fixed properties that do not depend on the package name.
 */
#include "installer/operations/generators/installation_control_generators.h"

#include "installer/domain/keys/setting_values.h"

namespace EnterpriseInstaller {

ExternalUIMsiPropertiesGenerator::ExternalUIMsiPropertiesGenerator(bool forTransform) : forTransform_(forTransform) {}

MsiProperties ExternalUIMsiPropertiesGenerator::Generate(const std::wstring&) {
  if (forTransform_) return {};
  return {{L"ENABLE_COMMON_ERRORS", kTrueValue, false}};
}

MsiProperties SuppressRebootMsiPropertiesGenerator::Generate(const std::wstring&) {
  // This value makes Windows Installer suppress both its restarts and its prompts for them.
  return {{L"REBOOT", L"ReallySuppress", false}};
}

}  // namespace EnterpriseInstaller
