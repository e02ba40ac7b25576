/*
 * Shows the offered components as check-box rows and keeps the rows in step with a selection
 * object, which alone holds what is chosen. Show deletes the old widgets, creates a new selection,
 * builds the rows, takes a snapshot of the selection and then copies its state into the widgets. A
 * click arrives in OnCommand as a command id, is found in rows_, changes the selection and ends in
 * Refresh, which reads each row anew. Back replays the snapshot before the wizard moves. The order
 * in Show matters, because the snapshot and the refresh both use the selection that BuildList
 * creates.
 */
#include "ui/wizard/components/select_components_page.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "installer/domain/filters/property_filter.h"
#include "installer/domain/selection/selection_filter.h"
#include "installer/domain/selection/selection_properties.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/image_cache.h"
#include "ui/wizard/components/offered_components.h"
#include "ui/wizard/frame/wizard_base.h"

namespace OrvaInstaller {

namespace {

namespace EI = EnterpriseInstaller;
namespace Factory = WidgetFactory;

constexpr std::uint32_t kExternalMarkImage = 2022;
constexpr std::uint32_t kComponentSeparatorColour = 0xFFD4DADE;
constexpr float kComponentNamePoints = 10;
constexpr float kComponentNotePoints = 9;

using WTLWidgets::ScreenX;
using WTLWidgets::ScreenY;

// A missing property reads as empty text, so optional ones such as the note give a blank label.
std::wstring PropertyOrEmpty(const EI::SpecificationUnitPtr& unit, const char* name) {
  return unit->HasProperty(name) ? unit->GetProperty(name) : std::wstring();
}

// A column whose content sits 3 units lower, in line with the first text line.
WTLWidgets::ObjectVerticalPacker* LoweredColumn(WTLWidgets::Object* parent) {
  // The column belongs to its parent, so callers put their content in it and do not delete it.
  auto* column = new WTLWidgets::ObjectVerticalPacker(parent);
  column->AddSpacer(0, ScreenY(3), 0);
  column->Show();
  return column;
}

}  // namespace

// Builds only the fixed frame, the empty list area and the buttons. Rows wait for Show, so a page
// shown again reflects the specification as it is by then.
PageSelectComponents::PageSelectComponents(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic,
                                           std::vector<std::wstring> scope)
    : NavigationWizardPage(parent), logic_(std::move(logic)), scope_(std::move(scope)) {
  Frame().CreateHeader(Common::GetLocalizedString(Common::Msg::ComponentsPageTitle));
  WTLWidgets::ObjectVerticalPacker* content = Frame().GetContentArea();
  content->Show();
  listArea_ = new SolidBarScrollArea(content);
  listArea_->SetPadding(0, 0, ScreenY(16), ScreenY(16));
  listArea_->SetWidth(ScreenX(512));
  listArea_->SetFixedWidth(ScreenX(512));
  listArea_->Show();
  Frame().AddButton(kBackCommand, Common::GetLocalizedString(Common::Msg::WizardPageBack),
                    NavigationButtonStyle::kOrdinary);
  Frame().AddButton(kComponentsDoneCommand, Common::GetLocalizedString(Common::Msg::WizardPageDone),
                    NavigationButtonStyle::kDefault);
  Frame().CreateButtonBar();
}

// Rebuilds everything on each call, so widget pointers taken before a Show are dead after it.
void PageSelectComponents::Show() {
  Clear();
  BuildList();
  SaveSelection();
  Refresh();
  // The list gets what the frame leaves of 512 units: at a scale of 1 with a frame 200 high, 312.
  const std::int32_t height = ScreenY(512) - Frame().GetFrameHeight();
  listArea_->SetHeight(height);
  listArea_->SetFixedHeight(height);
  listArea_->ScrollToTop();
  NavigationWizardPage::Show();
}

void PageSelectComponents::Clear() {
  // Walks its own copy of the child list, so deleting a child cannot disturb the loop.
  const std::vector<WTLWidgets::Object*> children = listArea_->GetChildren();
  for (WTLWidgets::Object* child : children) delete child;
  // These hold plain pointers to the widgets just deleted and must be emptied with them. An empty
  // rows_ also restarts the command ids at the first one.
  rows_.clear();
  reasonLabels_.clear();
  detailsLink_ = nullptr;
}

// One external unit that is not disabled is enough to give the whole list a mark column. The cheap
// question to the logic comes first, so the specification is searched only when it can matter.
bool PageSelectComponents::ShowsExternalMarks() const {
  if (!logic_->HasExternalComponents()) return false;
  auto filter = std::make_shared<EI::PropertyFilter>();
  filter->AddEqual("external", L"1");
  filter->AddNotEqual(EI::SelectionProperty::kDisabled, L"1");
  return logic_->GetSpecification()->HasUnits(filter);
}

// Sorts the offered units by whether they are disabled at this moment. A row that becomes disabled
// later is only greyed by Refresh and moves to the lower block at the next Show.
void PageSelectComponents::BuildList() {
  const EI::SpecificationPtr specification = logic_->GetSpecification();
  selection_ = EI::CreateSelection(specification);
  const bool showExternalMarks = ShowsExternalMarks();
  const std::vector<std::wstring> noScope;
  std::vector<EI::SpecificationUnitPtr> unavailable;
  // An empty scope means no restriction, which is how transform generation gets the full list.
  for (const std::wstring& id : OfferedComponentIds(specification, selection_, logic_->IsMstMode() ? noScope : scope_)) {
    const EI::SpecificationUnitPtr unit = specification->Get(id);
    if (selection_->IsDisabled(unit, nullptr)) {
      unavailable.push_back(unit);
    } else {
      AddRow(unit, showExternalMarks);
    }
  }
  Factory::CreateFiller(listArea_, ScreenX(512), ScreenY(16), Transparent)->Show();
  if (!unavailable.empty()) AddUnavailable(unavailable);
}

void PageSelectComponents::AddRow(const EI::SpecificationUnitPtr& unit, bool showExternalMarks) {
  // The row count is the offset: the first row gets kFirstComponentRowCommand, the fourth that
  // plus 3. Ids stay unique because rows are only added between two calls of Clear.
  const auto commandId = static_cast<std::uint32_t>(kFirstComponentRowCommand + rows_.size());
  auto* row = new WTLWidgets::ObjectHorizontalPacker(listArea_);
  row->SetWidth(ScreenX(512));
  row->SetFixedWidth(ScreenX(512));
  row->SetPadding(ScreenX(24), 0, 0, ScreenY(8));
  row->Show();
  // Rows without a mark get 24 units in place of the icon and its 8-unit gap, so that names and
  // boxes line up down the list.
  if (showExternalMarks) {
    if (PropertyOrEmpty(unit, "external") == L"1") {
      WTLWidgets::CreateIconObject(LoweredColumn(row), kExternalMarkImage);
      row->AddSpacer(ScreenX(8), 0, 0);
    } else {
      row->AddSpacer(ScreenX(24), 0, 0);
    }
  }
  Row entry;
  entry.box = Factory::CreateCheckBox(LoweredColumn(row), commandId);
  entry.box->Show();
  // The gaps and both labels pass the mouse to the box, so a click beside it toggles the row too.
  row->AddSpacer(ScreenX(8), 0, 0)->SetMouseTarget(entry.box);
  entry.name = Factory::CreateLabel(row, PropertyOrEmpty(unit, EI::SelectionProperty::kDisplayName));
  entry.name->SetFontSize(kComponentNamePoints);
  entry.name->SetMouseTarget(entry.box);
  entry.name->Show();
  row->AddSpacer(ScreenX(8), 0, 0)->SetMouseTarget(entry.box);
  // The note is not shown here: Refresh makes it visible only while the component is selected.
  entry.note = Factory::CreateLabel(row, PropertyOrEmpty(unit, "note"));
  entry.note->SetFontSize(kComponentNotePoints);
  entry.note->SetTextColour(SecondaryTextColour);
  entry.note->SetMouseTarget(entry.box);
  // The id is kept rather than the unit; Refresh and OnCommand look the unit up by it.
  entry.componentId = unit->GetProperty("id");
  rows_[commandId] = entry;
}

// Needs at least one unit, which BuildList checks, since it adds the heading and the link in any
// case.
void PageSelectComponents::AddUnavailable(const std::vector<EI::SpecificationUnitPtr>& units) {
  auto* header = new WTLWidgets::ObjectVerticalPacker(listArea_);
  header->SetPadding(ScreenX(24), ScreenX(24), 0, ScreenY(8));
  header->Show();
  Factory::CreateFiller(header, ScreenX(464), ScreenY(1), kComponentSeparatorColour)->Show();
  header->AddSpacer(0, ScreenY(16), 0);
  Factory::CreateLabel(header, Common::GetLocalizedString(Common::Msg::ComponentsCannotBeInstalled))->Show();
  for (const EI::SpecificationUnitPtr& unit : units) {
    auto* entry = new WTLWidgets::ObjectVerticalPacker(listArea_);
    entry->SetPadding(ScreenX(24), ScreenX(24), 0, 0);
    entry->Show();
    Factory::CreateLabel(entry, PropertyOrEmpty(unit, EI::SelectionProperty::kDisplayName))->Show();
    std::wstring reason;
    // The units are already known to be disabled; this second call is made for the reason text.
    selection_->IsDisabled(unit, &reason);
    WTLWidgets::Label* reasonLabel = Factory::CreateLabel(entry, reason);
    reasonLabel->SetPadding(0, 0, 0, ScreenY(8));
    reasonLabel->SetTextColour(DimTextColour);
    // Reasons start hidden to match the link's first text, which offers to show them.
    reasonLabel->Hide();
    reasonLabels_.push_back(reasonLabel);
  }
  auto* linkColumn = new WTLWidgets::ObjectVerticalPacker(listArea_);
  linkColumn->SetPadding(ScreenX(24), ScreenX(24), ScreenY(8), 0);
  linkColumn->Show();
  detailsLink_ = Factory::CreateLinkButton(linkColumn, Common::GetLocalizedString(Common::Msg::ComponentsShowDetails),
                                           kComponentDetailsCommand);
  detailsLink_->SetTextAlignment(Platform::TextAlign::Near);
  detailsLink_->Show();
  listArea_->AddSpacer(0, ScreenY(24), 0);
}

// Takes in the units the filter passes, not just those with rows, because a click may change units
// that the page does not list.
void PageSelectComponents::SaveSelection() {
  savedSelection_.clear();
  auto selectable = std::make_shared<EI::SelectionFilter>(selection_);
  for (const EI::SpecificationUnitPtr& unit : logic_->GetSpecification()->GetUnits(selectable)) {
    savedSelection_[unit] = selection_->IsSelected(unit);
  }
}

void PageSelectComponents::RestoreSelection() {
  // Back may come before the first Show, when there is no selection yet.
  if (!selection_) return;
  // Clears everything before selecting, so that a later Deselect cannot undo an earlier Select
  // through the selection rules. If A was selected and B not, and the user swapped them, both are
  // cleared first and then A alone is selected.
  for (const auto& [unit, selected] : savedSelection_) selection_->Deselect(unit);
  for (const auto& [unit, selected] : savedSelection_) {
    if (selected) selection_->Select(unit);
  }
}

// Reads each row again, not just the one clicked, as one change may select or disable others. Done
// needs at least one selected row, so an empty list leaves it disabled.
void PageSelectComponents::Refresh() {
  const EI::SpecificationPtr specification = logic_->GetSpecification();
  bool anySelected = false;
  for (auto& [commandId, row] : rows_) {
    const EI::SpecificationUnitPtr unit = specification->Get(row.componentId);
    row.enabled = !selection_->IsDisabled(unit, nullptr);
    const bool selected = selection_->IsSelected(unit);
    anySelected = anySelected || selected;
    row.box->SetEnabled(row.enabled);
    row.box->SetChecked(selected);
    row.name->SetTextColour(row.enabled ? TextColour : DimTextColour);
    row.note->SetVisible(selected);
  }
  Frame().SetButtonEnabled(kComponentsDoneCommand, anySelected);
  Redraw();
}

void PageSelectComponents::ToggleDetails() {
  // Without unavailable components detailsLink_ is null, and this return keeps it from being used.
  if (reasonLabels_.empty()) return;
  // The labels are switched together, so the first one speaks for the rest.
  const bool shown = reasonLabels_.front()->IsVisible();
  detailsLink_->SetText(Common::GetLocalizedString(shown ? Common::Msg::ComponentsShowDetails
                                                         : Common::Msg::ComponentsHideDetails));
  for (WTLWidgets::Label* label : reasonLabels_) label->SetVisible(!shown);
  // Showing or hiding reasons changes the content's height, so the layout must be redone before
  // scrolling to the new end.
  Relayout();
  listArea_->ScrollToEnd();
  Redraw();
}

bool PageSelectComponents::OnCommand(std::uint32_t id, bool flag) {
  if (id == kBackCommand) {
    RestoreSelection();
    // Returning false lets the wizard still act on Back after the restore.
    return false;
  }
  if (id == kComponentDetailsCommand) {
    ToggleDetails();
    return true;
  }
  const auto row = rows_.find(id);
  if (row == rows_.end()) return NavigationWizardPage::OnCommand(id, flag);
  // A disabled row's command is consumed without changing anything.
  if (row->second.enabled) {
    const EI::SpecificationUnitPtr unit = logic_->GetSpecification()->Get(row->second.componentId);
    // The box already shows the new state when the command arrives. Refresh then sets it from the
    // selection, so a choice the rules turn down does not stay ticked.
    if (row->second.box->IsChecked()) {
      selection_->Select(unit);
    } else {
      selection_->Deselect(unit);
    }
    Refresh();
  }
  return true;
}

}  // namespace OrvaInstaller
