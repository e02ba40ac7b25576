/*
 * Extends one help text in the specification with the component and group names a user can pass,
 * building it in a local string and storing it once at the end.
 */
#include "app/settings_options/components_help.h"

#include <string>

#include "app/option_checks/choosable_components.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "installer/domain/keys/unit_names.h"

namespace OrvaInstaller {
namespace {

constexpr char kAddComponentsHelp[] = "add-components.description";
constexpr wchar_t kLine[] = L"\n      {0} - {1}";

}  // namespace

// Each call starts from the stored text, so a second call on the same specification would append
// the lines again.
void RefineComponentsHelp(const EnterpriseInstaller::SpecificationPtr& specification) {
  const auto options = specification->Find(EnterpriseInstaller::kComponentsOptionsUnit);
  if (!options) return;
  std::wstring text = options->GetProperty(kAddComponentsHelp);
  for (const auto& unit : GetChoosableComponents(specification)) {
    text += Common::Format(kLine, unit->GetProperty("id"), unit->GetProperty("displayName"));
  }
  const auto groups = GetComponentGroups(specification);
  // Without groups the heading is left out too, so it never stands over an empty list.
  if (!groups.empty()) {
    text += Common::GetLocalizedString(Common::Msg::ComponentGroupsHelpHeading);
    for (const auto& unit : groups) {
      text += Common::Format(kLine, unit->GetProperty(kComponentGroupName), unit->GetProperty(kComponentGroupDescription));
    }
  }
  options->SetProperty(kAddComponentsHelp, text);
}

}  // namespace OrvaInstaller
