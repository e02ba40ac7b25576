/*
 * Carries the settings and component choices of a saved specification over to the one of the
 * current run. Units are matched by id, and the run decides which units exist: a saved unit
 * without a counterpart is ignored. Settings are copied during the walk over the units, while the
 * choices are only collected and then applied together through the selection object.
 */
#include "installer/framework/system/saved_settings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "installer/domain/keys/component_ids.h"
#include "installer/domain/keys/setting_values.h"
#include "installer/domain/keys/unit_names.h"
#include "installer/domain/selection/selection.h"
#include "installer/domain/selection/selection_properties.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

// The ESX agent's unit among them: the host its pinned certificate belongs
// to is a key of the installer's own, which installation files do not carry.
constexpr const wchar_t* kSettingsUnits[] = {EI::kProductUnit, EI::kHttpProxyUnit, EI::kRegistrationUnit,
                                             EI::kInstallationFilesUnit, EI::kIntermediateSettingsUnit,
                                             EI::kAgentForEsxId};
constexpr char kSettingsPrefix[] = "settings.";
constexpr char kIdProperty[] = "id";

// Hidden settings are left out of the copy, so the run keeps its own value for them.
bool IsHidden(const EI::SpecificationUnit& unit, const std::string& name) {
  const std::vector<std::wstring> attributes = unit.GetPropertyAttributes(name);
  return std::find(attributes.begin(), attributes.end(), L"hidden") != attributes.end();
}

bool IsSettingsUnit(const std::wstring& id) {
  return std::find(std::begin(kSettingsUnits), std::end(kSettingsUnits), id) != std::end(kSettingsUnits);
}

// Settings units take every saved setting; other units only those they have.
void CopySettings(const EI::SpecificationUnit& from, EI::SpecificationUnit& to, bool settingsUnit) {
  for (const std::string& name : from.GetPropertyNames()) {
    // rfind with position 0 matches only at the start of the name, so "settings.mode" passes and
    // "my.settings.mode" does not.
    if (name.rfind(kSettingsPrefix, 0) != 0 || IsHidden(from, name)) continue;
    if (!settingsUnit && !to.HasProperty(name)) continue;
    to.SetProperty(name, from.GetProperty(name));
  }
}

// Deselecting comes first, so where the two kinds of call affect the same unit, the selections
// have the last word.
void RestoreSelection(const std::vector<EI::SpecificationUnitPtr>& deselected,
                      const std::vector<EI::SpecificationUnitPtr>& selected, const EI::SpecificationPtr& run) {
  const EI::SelectionPtr selection = EI::CreateSelection(run);
  for (const auto& unit : deselected) selection->Deselect(unit);
  for (const auto& unit : selected) selection->Select(unit);
}

}  // namespace

void ApplySavedSettings(const EI::Specification& saved, const EI::SpecificationPtr& run) {
  std::vector<EI::SpecificationUnitPtr> selected, deselected;
  for (const EI::SpecificationUnitPtr& to : run->GetUnits(nullptr)) {
    if (!to->HasProperty(kIdProperty)) continue;
    const std::wstring id = to->GetProperty(kIdProperty);
    const EI::SpecificationUnitPtr from = saved.Find(id);
    if (!from) continue;
    CopySettings(*from, *to, IsSettingsUnit(id));
    // Both sides need the state property; otherwise the unit's selection in the run is left as it
    // is.
    if (from->HasProperty(EI::SelectionProperty::kState) && to->HasProperty(EI::SelectionProperty::kState)) {
      // Any saved value other than the true value counts as deselected.
      const bool on = from->GetProperty(EI::SelectionProperty::kState) == EI::kTrueValue;
      (on ? selected : deselected).push_back(to);
    }
  }
  // Runs after the loop, when the settings of every matched unit are in place.
  RestoreSelection(deselected, selected, run);
}

}  // namespace OrvaInstaller
