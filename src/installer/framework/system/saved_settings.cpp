#include "installer/framework/system/saved_settings.h"

#include <algorithm>

#include "installer/domain/keys/unit_names.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

constexpr const wchar_t* kSettingsUnits[] = {EI::kProductUnit, EI::kHttpProxyUnit, EI::kRegistrationUnit,
                                             EI::kInstallationFilesUnit, EI::kIntermediateSettingsUnit};
constexpr char kSettingsPrefix[] = "settings.";

bool IsHidden(const EI::SpecificationUnit& unit, const std::string& name) {
  const std::vector<std::wstring> attributes = unit.GetPropertyAttributes(name);
  return std::find(attributes.begin(), attributes.end(), L"hidden") != attributes.end();
}

}  // namespace

void ApplySavedSettings(const EI::Specification& saved, EI::Specification& run) {
  for (const wchar_t* id : kSettingsUnits) {
    const EI::SpecificationUnitPtr from = saved.Find(id);
    const EI::SpecificationUnitPtr to = run.Find(id);
    if (!from || !to) continue;
    for (const std::string& name : from->GetPropertyNames()) {
      if (name.rfind(kSettingsPrefix, 0) != 0 || IsHidden(*from, name)) continue;
      to->SetProperty(name, from->GetProperty(name));
    }
  }
}

}  // namespace OrvaInstaller
