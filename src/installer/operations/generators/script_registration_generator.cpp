/*
 * Hands the registration script to the package that registers, as three properties that are
 * produced together or not at all. Generate runs through a chain of guards, each returning an
 * empty list, before it builds the result.
 */
#include "installer/operations/generators/script_registration_generator.h"

#include <utility>

#include "installer/domain/keys/setting_values.h"
#include "installer/domain/settings/registration_unit_settings.h"
#include "installer/domain/text/installer_paths.h"
#include "installer/operations/generators/registration_package.h"

namespace EnterpriseInstaller {

ScriptRegistrationMsiPropertiesGenerator::ScriptRegistrationMsiPropertiesGenerator(SpecificationPtr specification)
    : specification_(std::move(specification)) {}

MsiProperties ScriptRegistrationMsiPropertiesGenerator::Generate(const std::wstring& package) {
  if (!IsRegistrationPackage(specification_, package)) return {};
  const auto registration = RegistrationUnitSettings::Find(*specification_);
  if (!registration) return {};
  if (registration->Mode() != kRegistrationScript) return {};
  using Keys = RegistrationUnitSettings;
  // One missing setting drops all three properties, and this is tested before any of the three
  // values is read.
  for (const char* key : {Keys::kScript, Keys::kScriptParams, Keys::kScriptBinary}) {
    if (!registration->Has(key)) return {};
  }
  const std::wstring script = registration->Script();
  // Only an empty script path stops here; empty parameters or an empty binary name are still
  // passed on.
  if (script.empty()) return {};
  return {{L"POST_INSTALL_SCRIPT_BINARY", registration->ScriptBinary(), false},
          {L"POST_INSTALL_SCRIPT_FILE_NAME", GetFileName(script), false},
          {L"POST_INSTALL_SCRIPT_PARAMS", registration->ScriptParams(), false}};
}

}  // namespace EnterpriseInstaller
