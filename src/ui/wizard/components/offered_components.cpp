/*
 * Lists the ids of the components a person may pick, in display order. The order comes from the
 * specification's GUI tree unit when there is one, else from its list of units, and the caller's
 * scope then narrows the result.
 */
#include "ui/wizard/components/offered_components.h"

#include <algorithm>

#include "installer/domain/keys/unit_names.h"
#include "installer/domain/selection/selection_filter.h"
#include "installer/framework/tree/components_tree.h"

namespace OrvaInstaller {

namespace {

namespace EI = EnterpriseInstaller;

std::vector<std::wstring> TreeOrder(const EI::SpecificationUnitPtr& treeUnit) {
  const EI::ComponentsTree tree(treeUnit);
  std::vector<std::wstring> ids;
  for (auto node = tree.Begin(); node->IsValid(); node->Next()) {
    std::wstring id = node->Value().first;
    // Groups only arrange the tree; they are not components to pick.
    if (!tree.GetGroups().count(id)) ids.push_back(std::move(id));
  }
  return ids;
}

// Supportive units come with what needs them; a person never picks them.
std::vector<std::wstring> FlatOrder(const EI::SpecificationPtr& specification, const EI::SelectionPtr& selection) {
  auto pickable = std::make_shared<EI::SelectionFilter>(selection);
  pickable->SetSupportive(false);
  std::vector<std::wstring> ids;
  for (const EI::SpecificationUnitPtr& unit : specification->GetUnits(pickable)) ids.push_back(unit->GetProperty("id"));
  return ids;
}

}  // namespace

std::vector<std::wstring> OfferedComponentIds(const EI::SpecificationPtr& specification,
                                              const EI::SelectionPtr& selection,
                                              const std::vector<std::wstring>& scope) {
  const EI::SpecificationUnitPtr treeUnit = specification->Find(EI::kGuiTreeUnit);
  // With a tree the selection is not consulted at all; it only filters the flat list.
  std::vector<std::wstring> ids = treeUnit ? TreeOrder(treeUnit) : FlatOrder(specification, selection);
  // An empty scope means no restriction, not an empty offer. Otherwise the scope only removes ids
  // and does not reorder them: A, B, C with the scope C, A gives A, C.
  if (!scope.empty()) {
    std::erase_if(ids, [&](const std::wstring& id) { return std::find(scope.begin(), scope.end(), id) == scope.end(); });
  }
  return ids;
}

}  // namespace OrvaInstaller
