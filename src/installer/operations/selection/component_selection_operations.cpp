/*
 * Sets the initial selection of components in the specification. Two steps start from the units
 * reported as installed and select or deselect them; the third turns ids and group names into
 * units through a table of groups that it loads first. On the same logic, deselecting unsupported
 * components has to follow selecting the installed ones, or they would be selected again.
 */
#include "installer/operations/selection/component_selection_operations.h"

#include <set>
#include <utility>

#include "core/strings/format.h"
#include "core/strings/token_escaped_list.h"
#include "installer/domain/experts/component_filter.h"
#include "installer/domain/experts/product_expert.h"
#include "installer/domain/filters/property_filter.h"
#include "installer/domain/keys/fixed_components.h"
#include "installer/domain/selection/selection.h"
#include "installer/domain/settings/intermediate_unit_settings.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {

namespace {

namespace EI = EnterpriseInstaller;

// Components this installer no longer installs.
const std::set<std::wstring>& UnsupportedComponentIds() {
  // Built once, at the first call, and then shared; the reference stays valid for later callers.
  static const std::set<std::wstring> ids{L"catalogService"};
  return ids;
}

std::shared_ptr<InstallerLogicBase> Checked(std::shared_ptr<InstallerLogicBase> logic) {
  if (!logic) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
  return logic;
}

// Used by both steps on installed components, so that they agree on what counts as installed.
std::vector<EI::SpecificationUnitPtr> InstalledUnits(InstallerLogicBase& logic) {
  auto filter = std::make_shared<EI::ComponentFilter>(logic.GetComponentExpert());
  filter->SetInstalledStates(EI::kFeaturePresent);
  return logic.GetSpecification()->GetUnits(filter);
}

// Nothing is trimmed or dropped: "a,,b" gives "a", "" and "b", and "a, b" gives " b" with its
// blank, which is then looked up as it stands.
std::vector<std::wstring> SplitAtCommas(const std::wstring& text) {
  std::vector<std::wstring> items;
  std::size_t start = 0;
  // The next search uses the `start` that the body has just moved past the comma; with the old
  // value it would find the same comma for ever.
  for (std::size_t comma = text.find(L','); comma != std::wstring::npos; comma = text.find(L',', start)) {
    items.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  // The piece after the last comma, or the whole text when there is none.
  items.push_back(text.substr(start));
  return items;
}

}  // namespace

SelectInstalledComponentsOperation::SelectInstalledComponentsOperation(std::shared_ptr<InstallerLogicBase> logic)
    : logic_(Checked(std::move(logic))) {}

void SelectInstalledComponentsOperation::Execute(EI::OperationHandler&) {
  const EI::SelectionPtr selection = EI::CreateSelection(logic_->GetSpecification());
  for (const auto& unit : InstalledUnits(*logic_)) {
    Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("'{0}' selected.", unit->GetProperty("id")));
    selection->Select(unit);
  }
}

DeselectUnsupportedComponentsOperation::DeselectUnsupportedComponentsOperation(std::shared_ptr<InstallerLogicBase> logic)
    : logic_(Checked(std::move(logic))) {}

void DeselectUnsupportedComponentsOperation::Execute(EI::OperationHandler&) {
  const EI::SelectionPtr selection = EI::CreateSelection(logic_->GetSpecification());
  for (const auto& unit : InstalledUnits(*logic_)) {
    const std::wstring id = unit->GetProperty("id");
    // Only installed units get this far, so an unsupported component that is not installed keeps
    // whatever selection it has.
    if (UnsupportedComponentIds().count(id) == 0) continue;
    Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("'{0}' deselected.", id));
    selection->Deselect(unit);
  }
}

SelectComponentsOperation::SelectComponentsOperation(std::shared_ptr<InstallerLogicBase> logic)
    : logic_(Checked(std::move(logic))) {}

// Has to run before SelectByIds, which otherwise takes a group name for an id. The table outlives
// Execute and existing entries are not replaced, so a repeated run keeps the members read first.
void SelectComponentsOperation::LoadGroups(const EI::Specification& specification) {
  auto filter = std::make_shared<EI::PropertyFilter>();
  filter->AddPresent("componentGroup.name");
  for (const auto& unit : specification.GetUnits(filter)) {
    // The first group of a name keeps it.
    groups_.try_emplace(unit->GetProperty("componentGroup.name"),
                        Core::SplitEscapedList(unit->GetProperty("componentGroup.members")));
  }
}

// True means that the default selection must not follow. That holds for a continued run, where
// nothing is changed here, and for any non-empty list, even if none of its names is known.
bool SelectComponentsOperation::ApplyCommandLine(const EI::SpecificationPtr& specification) {
  const auto settings = EI::IntermediateUnitSettings::Find(*specification);
  if (!settings) return false;
  if (settings->Continues()) return true;
  bool applied = false;
  if (const std::wstring add = settings->ComponentsToAdd(); !add.empty()) {
    SelectByIds(specification, SplitAtCommas(add), true);
    applied = true;
  }
  // Removal comes after adding and so wins: adding "a,b" and removing "b" leaves "b" deselected.
  if (const std::wstring remove = settings->ComponentsToRemove(); !remove.empty()) {
    SelectByIds(specification, SplitAtCommas(remove), false);
    applied = true;
  }
  return applied;
}

void SelectComponentsOperation::Execute(EI::OperationHandler&) {
  const EI::SpecificationPtr specification = logic_->GetSpecification();
  LoadGroups(*specification);
  if (ApplyCommandLine(specification)) return;
  // Fetched only now because the command-line path does not need it; a missing expert is an error
  // only when the defaults have to be chosen.
  const auto productExpert = logic_->GetProductExpert();
  if (!productExpert) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
  // Both branches only add to the selection; components selected earlier stay selected.
  if (productExpert->IsNewInstallation()) {
    SelectByIds(specification, GetFixedComponentIds(), true);
  } else {
    SelectByIds(specification, {GetAgentForSqlId()}, true);
  }
}

void SelectComponentsOperation::SelectByIds(const EI::SpecificationPtr& specification,
                                            const std::vector<std::wstring>& names, bool select) {
  std::set<std::wstring> ids;
  for (const std::wstring& name : names) {
    // A group name wins over a unit id of the same text. Groups are expanded one level deep: a
    // member that names another group is treated as an id.
    if (const auto group = groups_.find(name); group != groups_.end()) {
      ids.insert(group->second.begin(), group->second.end());
    } else {
      ids.insert(name);
    }
  }
  const EI::SelectionPtr selection = EI::CreateSelection(specification);
  // The set has merged repeats: a group of "b" and "a" named together with "a" gives "a", then
  // "b", each handled once.
  for (const std::wstring& id : ids) {
    const EI::SpecificationUnitPtr unit = specification->Find(id);
    if (!unit) continue;
    if (select) {
      selection->Select(unit);
    } else {
      selection->Deselect(unit);
    }
  }
}

}  // namespace OrvaInstaller
