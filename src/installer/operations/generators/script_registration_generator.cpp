#include "installer/operations/generators/script_registration_generator.h"

#include <utility>

#include "installer/domain/keys/setting_values.h"
#include "installer/domain/keys/unit_names.h"
#include "installer/domain/text/installer_paths.h"
#include "installer/operations/generators/registration_package.h"

namespace EnterpriseInstaller {

ScriptRegistrationMsiPropertiesGenerator::ScriptRegistrationMsiPropertiesGenerator(SpecificationPtr specification)
    : specification_(std::move(specification)) {}

MsiProperties ScriptRegistrationMsiPropertiesGenerator::Generate(const std::wstring& package) {
  if (!IsRegistrationPackage(specification_, package)) return {};
  SpecificationUnitPtr unit = specification_->Find(kRegistrationUnit);
  if (!unit) return {};
  if (unit->GetProperty("settings.mode") != kRegistrationScript) return {};
  for (const char* name : {"settings.script", "settings.scriptParams", "settings.scriptBinary"}) {
    if (!unit->HasProperty(name)) return {};
  }
  const std::wstring script = unit->GetProperty("settings.script");
  if (script.empty()) return {};
  return {{L"POST_INSTALL_SCRIPT_BINARY", unit->GetProperty("settings.scriptBinary"), false},
          {L"POST_INSTALL_SCRIPT_FILE_NAME", GetFileName(script), false},
          {L"POST_INSTALL_SCRIPT_PARAMS", unit->GetProperty("settings.scriptParams"), false}};
}

}  // namespace EnterpriseInstaller
