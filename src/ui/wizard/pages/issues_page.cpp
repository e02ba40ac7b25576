/*
 * Shows a list of issues as rows of icon and text inside a scroll area, framed by a header and a
 * button bar. The constructor builds the fixed parts with an empty row container, and SetIssues
 * replaces its content as often as needed. Sizes depend on the frame, so Show sets the scroll
 * height and Relayout fits the content area before the base class arranges the page.
 */
#include "ui/wizard/pages/issues_page.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/image_cache.h"
#include "ui/wizard/frame/wizard_base.h"

namespace OrvaInstaller {

namespace {

constexpr std::uint32_t kIssueIcon = 1948;

using WTLWidgets::ScreenX;
using WTLWidgets::ScreenY;

}  // namespace

PagePreparingIssues::PagePreparingIssues(WTLWidgets::Object* parent) : PreparationIssuesPage(parent) {
  SetBackgroundColour(White);
  frame_.CreateHeader(Common::GetLocalizedString(Common::Msg::WizardPageImportantNotes));
  scrollArea_ = new SolidBarScrollArea(frame_.GetContentArea());
  scrollArea_->Show();
  rows_ = new WTLWidgets::ObjectVerticalPacker(scrollArea_);
  rows_->SetBackgroundColour(BackgroundColour);
  rows_->SetPadding(ScreenX(8), ScreenX(24), ScreenY(8), ScreenY(8));
  rows_->Show();
  frame_.AddButton(kBackCommand, Common::GetLocalizedString(Common::Msg::WizardPageBack),
                   NavigationButtonStyle::kOrdinary);
  frame_.AddButton(kNextCommand, Common::GetLocalizedString(Common::Msg::WizardPageStartInstallation),
                   NavigationButtonStyle::kDefault);
  frame_.AddButton(kGenerateMstCommand, Common::GetLocalizedString(Common::Msg::WizardPageGenerateMst),
                   NavigationButtonStyle::kOrdinary);
  frame_.CreateButtonBar();
}

// Old rows are deleted from the front until the container is empty. This relies on a child leaving
// its parent's list when it is deleted, so pointers to earlier rows or their texts are invalid
// after this call. An empty list of issues leaves an empty container.
void PagePreparingIssues::SetIssues(const std::vector<EnterpriseInstaller::Message>& issues) {
  while (!rows_->GetChildren().empty()) delete rows_->GetChildren().front();
  for (std::size_t i = 0; i < issues.size(); ++i) {
    // The gap stands between rows and not before the first, so three issues get two gaps.
    if (i > 0) rows_->AddSpacer(0, ScreenY(16), 0);
    auto* row = new WTLWidgets::ObjectHorizontalPacker(rows_);
    row->Show();
    // The icon keeps its size beside a text of several lines.
    auto* iconColumn = new WTLWidgets::ObjectVerticalPacker(row);
    iconColumn->Show();
    WTLWidgets::Object* icon = WTLWidgets::CreateIconObject(iconColumn, kIssueIcon);
    iconColumn->AddSpacer(0, 0, 3);
    row->AddSpacer(ScreenX(8), 0, 0);
    // The text gets what the row leaves: 512 less the container's padding of 8 and 24, less the
    // gap of 8 after the icon, less the icon. With an icon 32 wide that is 472 - 32 = 440. A
    // change to the padding or the gap must be repeated here.
    const std::int32_t width = ScreenX(512 - 2 * 8 - 24) - icon->GetFixedWidth();
    WTLWidgets::ObjectCStaticEx* text = WidgetFactory::CreateStaticText(row, width, 0);
    text->SetBackgroundColour(BackgroundColour);
    text->SetUserData(scrollArea_);
    text->SetText(issues[i].text);
    text->Show();
  }
  rows_->InvalidateLayout();
  Relayout();
}

void PagePreparingIssues::SetBackVisible(bool visible) { frame_.SetButtonVisible(kBackCommand, visible); }

void PagePreparingIssues::SetBackEnabled(bool enabled) { frame_.SetButtonEnabled(kBackCommand, enabled); }

// The scroll area takes the height the frame leaves of 512 units; a frame of 120 leaves 392. It is
// worked out on each Show, before the base class shows the page.
void PagePreparingIssues::Show() {
  const std::int32_t height = ScreenY(512) - frame_.GetFrameHeight();
  scrollArea_->SetHeight(height);
  scrollArea_->SetFixedHeight(height);
  PreparationIssuesPage::Show();
  Relayout();
}

// SetIssues and Show both end here, so the content area is fitted again after new rows and after a
// new scroll height.
void PagePreparingIssues::Relayout() {
  frame_.FitContentArea();
  PreparationIssuesPage::Relayout();
}

}  // namespace OrvaInstaller
