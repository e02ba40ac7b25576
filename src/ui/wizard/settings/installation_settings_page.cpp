/*
 * Stacks one panel per setting in a scroll area and works out at each Show which panels appear and
 * whether installation may start. Show depends on its order: UpdateForMode settles the caption,
 * the note and Back, ColourLines refreshes the panels and the lines between them, and only then is
 * the scroll area given the height that remains. Neighbouring panels share a delimiter, which is
 * why colouring looks at pairs of shown panels. The page queries go through CollectPages, which
 * refreshes the panels in the same way.
 */
#include "ui/wizard/settings/installation_settings_page.h"

#include <algorithm>

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "installer/domain/settings/registration_unit_settings.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/ids/command_ids.h"

namespace OrvaInstaller {

namespace {

constexpr std::uint32_t kSummaryMstNoteColour = 0xFFD6E7FF;
constexpr float kSummaryMstNotePoints = 10;
constexpr wchar_t kSummaryScriptRegistrationMode[] = L"script";

}  // namespace

// Wraps the wizard in a SummaryWizard and delegates; the other constructor does the building and
// accepts a ready-made SummaryWizard.
PageInstallationSettings::PageInstallationSettings(WTLWidgets::Object* parent,
                                                   std::shared_ptr<InstallerLogicBase> logic,
                                                   InstallationWizardBase* wizard)
    : PageInstallationSettings(parent, std::move(logic), MakeSummaryWizard(*wizard)) {}

PageInstallationSettings::PageInstallationSettings(WTLWidgets::Object* parent,
                                                   std::shared_ptr<InstallerLogicBase> logic,
                                                   std::shared_ptr<SummaryWizard> wizard)
    : InstallationSettingsPage(parent), logic_(std::move(logic)), wizard_(std::move(wizard)) {
  debugName_ = L"::PageInstallationSettings";
  SetBackgroundColour(White);
  const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
  frame_.CreateHeader(Common::GetLocalizedString(Common::Msg::SettingsSummaryTitle));
  WTLWidgets::ObjectVerticalPacker* content = frame_.GetContentArea();

  mstNote_ = new WTLWidgets::ObjectVerticalPacker(content);
  mstNote_->SetBackgroundColour(kSummaryMstNoteColour);
  mstNote_->AddSpacer(0, WTLWidgets::ScaleY(dpi, 8), 0);
  auto* noteRow = new WTLWidgets::ObjectHorizontalPacker(mstNote_);
  noteRow->SetPadding(WTLWidgets::ScaleX(dpi, 24), WTLWidgets::ScaleX(dpi, 24), 0, 0);
  noteRow->Show();
  WTLWidgets::Label* note =
      WidgetFactory::CreateLabel(noteRow, Common::GetLocalizedString(Common::Msg::SettingsSummaryMstDescription));
  note->SetFontSize(kSummaryMstNotePoints);
  note->SetTextColour(TextColour);
  // 512 units of page width less 24 of padding on each side gives 464. The width is also fixed, so
  // the text has a definite width to be laid out in.
  note->SetWidth(WTLWidgets::ScaleX(dpi, 512 - 2 * 24));
  note->SetFixedWidth(WTLWidgets::ScaleX(dpi, 512 - 2 * 24));
  note->Show();
  mstNote_->AddSpacer(0, WTLWidgets::ScaleY(dpi, 8), 0);
  WTLWidgets::Object* line =
      WidgetFactory::CreateFiller(mstNote_, WTLWidgets::ScaleX(dpi, 512), WTLWidgets::ScaleY(dpi, 2), LineColour);
  line->SetFixedHeight(WTLWidgets::ScaleY(dpi, 2));
  line->Show();
  // Hidden by default; UpdateForMode shows it in MST mode.
  mstNote_->Hide();

  scrollArea_ = new SolidBarScrollArea(content);
  scrollArea_->SetBackgroundColour(White);
  scrollArea_->Show();

  frame_.AddButton(kBackCommand, Common::GetLocalizedString(Common::Msg::WizardPageBack),
                   NavigationButtonStyle::kOrdinary);
  frame_.AddButton(kInstallFromSummaryCommand, Common::GetLocalizedString(Common::Msg::SettingsSummaryInstall),
                   NavigationButtonStyle::kDefault);
  frame_.CreateButtonBar();
}

void PageInstallationSettings::AddPanel(std::shared_ptr<SettingsPanelTraits> traits) {
  // Only the first panel gets a new leading line. Each later one takes over the trailing line of
  // the panel before it, so for panels A, B and C, the line after A is also the line before B.
  Delimeter* leading = panels_.empty() ? new Delimeter(scrollArea_) : panels_.back()->GetTrailingDelimeter();
  panels_.push_back(new SettingsPanel(scrollArea_, leading, std::move(traits), wizard_.get()));
  scrollArea_->InvalidateLayout();
  Relayout();
}

std::vector<WizardPage*> PageInstallationSettings::CollectPages(bool onlyWithErrors) {
  std::vector<WizardPage*> pages;
  for (SettingsPanel* panel : panels_) {
    // Refreshed first, because the visibility and error state read below may have changed since
    // the last query.
    panel->Refresh();
    if (!panel->IsShown() || (onlyWithErrors && !panel->HasError())) continue;
    WizardPage* page = panel->GetPage();
    // The linear search keeps the first occurrence: panels naming pages P, Q, P give P, Q.
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
  }
  return pages;
}

std::vector<WizardPage*> PageInstallationSettings::GetPagesWithErrors() { return CollectPages(true); }

std::vector<WizardPage*> PageInstallationSettings::GetShownPages() { return CollectPages(false); }

void PageInstallationSettings::UpdateForMode() {
  if (!logic_->IsMstMode()) {
    // Set again here as well, because the mode can change between two showings and the button may
    // still carry the MST caption.
    frame_.SetButtonCaption(kInstallFromSummaryCommand,
                            Common::GetLocalizedString(Common::Msg::SettingsSummaryInstall));
    mstNote_->Hide();
    return;
  }
  frame_.SetButtonCaption(kInstallFromSummaryCommand, Common::GetLocalizedString(Common::Msg::SettingsSummaryProceed));
  mstNote_->Show();
  const auto registration = EnterpriseInstaller::RegistrationUnitSettings::Find(*logic_->GetSpecification());
  // A script registration is decided by the transform; the way back to the
  // local choices stays closed.
  if (registration && registration->Mode() == kSummaryScriptRegistrationMode)
    frame_.SetButtonEnabled(kBackCommand, false);
}

// Walks the panels in order, with previous as the last shown one, so hidden panels are skipped
// when neighbours are paired.
void PageInstallationSettings::ColourLines() {
  bool anyError = false;
  SettingsPanel* previous = nullptr;
  for (SettingsPanel* panel : panels_) {
    panel->Refresh();
    if (!panel->IsShown()) continue;
    anyError = anyError || panel->HasError();
    if (!previous) panel->GetLeadingDelimeter()->Hide();
    // Both sides are coloured because the lines may be different objects. With A and C shown and B
    // hidden between them, A's trailing line is B's leading one, while C's leading line is B's
    // trailing one. When the two panels are adjacent, both calls reach the same line.
    if (previous && panel->HasError()) previous->GetTrailingDelimeter()->SetErrorColour();
    if (previous && previous->HasError()) panel->GetLeadingDelimeter()->SetErrorColour();
    previous = panel;
  }
  // With no shown panel, nothing is in error and the button is enabled.
  frame_.SetButtonEnabled(kInstallFromSummaryCommand, !anyError);
}

void PageInstallationSettings::Show() {
  UpdateForMode();
  ColourLines();
  wizard_->SetSingleSettingsPage(false);
  InstallationSettingsPage::Show();
  // Measured once the page is in the tree: a hidden packer measures nothing.
  mstNote_->InvalidateLayout();
  const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
  const std::int32_t noteHeight = mstNote_->IsVisible() ? mstNote_->GetLayoutHeight(WTLWidgets::ScaleX(dpi, 512)) : 0;
  // The scroll area gets what is left of 512 scaled units after the frame and the note. At 100%
  // scaling, a frame of 120 and a note of 50 would leave 342. A hidden note takes nothing.
  const std::int32_t height = WTLWidgets::ScaleY(dpi, 512) - frame_.GetFrameHeight() - noteHeight;
  scrollArea_->SetHeight(height);
  scrollArea_->SetFixedHeight(height);
  scrollArea_->InvalidateLayout();
  Relayout();
}

// The content area is fitted first, so the base layout works with its new size.
void PageInstallationSettings::Relayout() {
  frame_.FitContentArea();
  InstallationSettingsPage::Relayout();
}

bool PageInstallationSettings::OnCommand(std::uint32_t id, bool flag) {
  // The switch comes before the command is passed on, so whoever handles Back already finds the
  // logic on the local machine. The command's result is still the base page's.
  if (id == kBackCommand && logic_->IsMstMode()) logic_->SwitchToLocalServices();
  return InstallationSettingsPage::OnCommand(id, flag);
}

}  // namespace OrvaInstaller
