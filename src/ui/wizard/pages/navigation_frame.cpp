/*
 * Builds a page's frame from top to bottom and keeps it within a 512-high page. CreateHeader and
 * CreateButtonBar append widgets to the page and record their heights; GetFrameHeight adds these
 * to the issue panel's, and FitContentArea gives the content area what is left. AddButton only
 * fills the list that CreateButtonBar turns into widgets. Later changes of a caption or of
 * visibility end in PushButtonsRight, which resizes the filler on the bar's left.
 * NavigationWizardPage refits the content area before each of its layouts.
 */
#include "ui/wizard/pages/navigation_frame.h"

#include <algorithm>

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "ui/widgets/chrome/chrome_fonts.h"
#include "ui/widgets/chrome/window_buttons.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/image_cache.h"
#include "ui/widgets/label.h"
#include "ui/widgets/text_measure.h"
#include "ui/wizard/frame/wizard_base.h"

namespace OrvaInstaller {

namespace {

constexpr std::uint32_t kInformationIcon = 1992;
constexpr std::uint32_t kWarningIcon = 1948;
constexpr float kHeaderPoints = 16;
constexpr float kButtonPoints = 10;

using WTLWidgets::ScreenX;
using WTLWidgets::ScreenY;

}  // namespace

IssuePanel::IssuePanel(WTLWidgets::Object* parent, const std::wstring& text, Kind kind, std::int32_t width)
    : ObjectHorizontalPacker(parent) {
  SetLayoutFlags(3);
  SetPadding(0, 0, ScreenY(8), ScreenY(8));
  SetWidth(width);
  SetFixedWidth(width);
  auto* iconColumn = new WTLWidgets::ObjectVerticalPacker(this);
  iconColumn->SetPadding(ScreenX(21), ScreenX(21), ScreenY(3), 0);
  iconColumn->Show();
  WTLWidgets::Object* icon =
      WTLWidgets::CreateIconObject(iconColumn, kind == Kind::kInformation ? kInformationIcon : kWarningIcon);
  iconColumn->AddSpacer(0, 0, 3);
  // What remains for the text after both icon column paddings, 16 of margin and the icon.
  // Unscaled, with an icon 32 wide: 512 - 42 - 16 - 32 = 422. SetText measures with this width, so
  // it has to be known before the call below.
  textWidth_ = width - 2 * ScreenX(21) - ScreenX(16) - icon->GetFixedWidth();
  text_ = WidgetFactory::CreateStaticText(this, textWidth_, 0);
  SetText(text);
  text_->Show();
}

// Fits the text's height to its wrapped lines but does not lay out the page;
// NavigationFrame::SetIssueText does that afterwards.
void IssuePanel::SetText(const std::wstring& text) {
  text_->SetText(text);
  text_->SetHeight(text_->GetLayoutHeight(textWidth_));
}

std::wstring IssuePanel::GetText() const { return text_->GetText(); }

void NavigationFrame::CreateHeader(const std::wstring& title) {
  const Platform::FontSpec font{TitleFontFamily(), kHeaderPoints, Platform::FontStyleRegular};
  // The title's 448 and the corner's 64 together fill the 512 of the row.
  const std::int32_t titleWidth = ScreenX(512 - 2 * 32);
  const std::int32_t measured = WTLWidgets::MeasureTextHeight(font, title, titleWidth);
  // Unscaled, a title measuring 30 needs 30 + 16 = 46 and gets the minimum of 64; one measuring 60
  // gets 76.
  const std::int32_t blockHeight = std::max(measured + 2 * ScreenY(8), ScreenY(64));

  auto* block = new WTLWidgets::ObjectHorizontalPacker(&page_);
  block->SetSize(ScreenX(512), blockHeight);
  block->SetFixedHeight(blockHeight);
  block->Show();
  auto* label = new WTLWidgets::Label(block, title);
  label->SetFontFamily(TitleFontFamily());
  label->SetFontSize(kHeaderPoints);
  label->SetTextColour(TextColour);
  label->SetTextAlignment(Platform::TextAlign::Near);
  label->SetPadding(ScreenX(16), 0, ScreenY(8), ScreenY(8));
  label->SetSize(titleWidth, blockHeight);
  label->SetFixedWidth(titleWidth);
  label->SetFixedHeight(blockHeight);
  auto* corner = new WTLWidgets::ObjectVerticalPacker(block);
  corner->SetSize(ScreenX(2 * 32), blockHeight);
  corner->SetFixedWidth(ScreenX(2 * 32));
  corner->Show();
  (new WindowButtons(corner))->Show();
  corner->AddSpacer(0, 0, 3);

  AddLine();
  // The 2 is the line just added.
  headerHeight_ = blockHeight + ScreenY(2);

  // Only the width is fixed here. The height depends on the bar and the issue panel, which are
  // added later, so FitContentArea sets it.
  content_ = new WTLWidgets::ObjectVerticalPacker(&page_);
  content_->SetBackgroundColour(BackgroundColour);
  content_->SetWidth(ScreenX(512));
  content_->SetFixedWidth(ScreenX(512));
  content_->Show();
}

// A line does not record its height of 2: headerHeight_, barHeight_ and, for the issue panel,
// GetFrameHeight each include it themselves.
void NavigationFrame::AddLine() {
  WTLWidgets::Object* line = WidgetFactory::CreateFiller(&page_, ScreenX(512), ScreenY(2), LineColour);
  line->SetFixedHeight(ScreenY(2));
  line->Show();
}

void NavigationFrame::CreateIssuePanel(IssuePanel::Kind kind, const std::wstring& text) {
  AddLine();
  issuePanel_ = new IssuePanel(&page_, text, kind, ScreenX(512));
  issuePanel_->Show();
}

void NavigationFrame::SetIssueText(const std::wstring& text) {
  if (!issuePanel_) return;
  issuePanel_->SetText(text);
  // The new text may wrap to another height, so the content area has to be fitted again.
  page_.Relayout();
}

// Has to come before CreateButtonBar: an entry added later would have a null button, which
// PushButtonsRight dereferences.
void NavigationFrame::AddButton(std::uint32_t commandId, const std::wstring& caption, NavigationButtonStyle style) {
  buttons_.push_back({commandId, caption, style});
}

void NavigationFrame::CreateButtonBar() {
  AddLine();
  bar_ = new WTLWidgets::ObjectHorizontalPacker(&page_);
  bar_->SetSize(ScreenX(512), ScreenY(64));
  bar_->SetFixedWidth(ScreenX(512));
  bar_->SetFixedHeight(ScreenY(64));
  bar_->SetPadding(0, ScreenX(16), ScreenY(16), ScreenY(16));
  bar_->Show();
  // Starts with no width; PushButtonsRight widens it to move the buttons to the right.
  barFiller_ = bar_->AddSpacer(0, ScreenY(64), 0);
  const std::int32_t minWidth = ScreenX(96);
  const std::int32_t maxWidth = ScreenX(240);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    ButtonEntry& entry = buttons_[i];
    const auto make = entry.style == NavigationButtonStyle::kDefault ? &WidgetFactory::CreateDefaultButton
                                                            : &WidgetFactory::CreateButton;
    entry.button = make(bar_, entry.caption, entry.commandId, minWidth, maxWidth, ScreenY(32), kButtonPoints,
                        TextFontFamily());
    entry.button->Show();
    // Each button but the last is followed by a gap. The last is recognised by its id, so the ids
    // on one bar should differ.
    if (entry.commandId != buttons_.back().commandId) entry.spacer = bar_->AddSpacer(ScreenX(16), 0, 0);
  }
  PushButtonsRight();
  barHeight_ = ScreenY(2) + ScreenY(64);
}

// Runs after each change that can alter the width the buttons take: first the gaps are shown or
// hidden, then the widths are summed, then the filler gets the rest.
void NavigationFrame::PushButtonsRight() {
  if (!barFiller_) return;
  // A gap stands only between visible buttons, so hiding the last button
  // keeps the right margin at 16.
  bool visibleAfter = false;
  // Walks from right to left, so visibleAfter tells whether a visible button stands further right.
  // With A, B and C and C hidden, B's gap goes and A's stays.
  for (auto entry = buttons_.rbegin(); entry != buttons_.rend(); ++entry) {
    const bool visible = entry->button->IsVisible();
    if (entry->spacer) entry->spacer->SetVisible(visible && visibleAfter);
    visibleAfter = visibleAfter || visible;
  }
  std::int32_t used = 0;
  for (const ButtonEntry& entry : buttons_) {
    if (!entry.button->IsVisible()) continue;
    // Fixed widths: a button sets its own from its caption, before any layout.
    used += entry.button->GetFixedWidth();
    if (entry.spacer && entry.spacer->IsVisible()) used += entry.spacer->GetFixedWidth();
  }
  // Unscaled, two buttons of 96 with one gap use 208, which leaves 512 - 16 - 208 = 288. Buttons
  // too wide for the bar give 0, not a negative width.
  const std::int32_t width = std::max(0, ScreenX(512) - ScreenX(16) - used);
  barFiller_->SetWidth(width);
  barFiller_->SetFixedWidth(width);
  bar_->InvalidateLayout();
  bar_->Relayout();
}

// Also null for a button recorded but not yet made, so the setters that use it do nothing before
// CreateButtonBar.
NavigationFrame::ButtonEntry* NavigationFrame::Find(std::uint32_t commandId) {
  auto found = std::find_if(buttons_.begin(), buttons_.end(),
                            [&](const ButtonEntry& entry) { return entry.commandId == commandId; });
  return found == buttons_.end() || !found->button ? nullptr : &*found;
}

WTLWidgets::ColorButton* NavigationFrame::GetButton(std::uint32_t commandId) const {
  for (const ButtonEntry& entry : buttons_) {
    if (entry.commandId == commandId) return entry.button;
  }
  return nullptr;
}

void NavigationFrame::SetButtonsEnabled(bool enabled) {
  for (ButtonEntry& entry : buttons_) {
    if (!entry.button || entry.button->IsEnabled() == enabled) continue;
    entry.button->SetEnabled(enabled);
    entry.button->Redraw();
  }
}

void NavigationFrame::SetButtonEnabled(std::uint32_t commandId, bool enabled) {
  ButtonEntry* entry = Find(commandId);
  if (!entry || entry->button->IsEnabled() == enabled) return;
  entry->button->SetEnabled(enabled);
  entry->button->Redraw();
}

void NavigationFrame::SetButtonCaption(std::uint32_t commandId, const std::wstring& caption) {
  ButtonEntry* entry = Find(commandId);
  if (!entry) return;
  entry->caption = caption;
  entry->button->SetText(caption);
  // The button's width depends on its caption, so the filler has to be computed again.
  PushButtonsRight();
}

void NavigationFrame::SetButtonVisible(std::uint32_t commandId, bool visible) {
  ButtonEntry* entry = Find(commandId);
  if (!entry) return;
  entry->button->SetVisible(visible);
  PushButtonsRight();
}

void NavigationFrame::SetNextCaption(bool upgrade) {
  SetButtonCaption(kNextCommand, Common::GetLocalizedString(upgrade ? Common::Msg::WizardPageUpgrade
                                                                    : Common::Msg::WizardPageStartInstallation));
}

std::int32_t NavigationFrame::GetFrameHeight() const {
  std::int32_t height = headerHeight_ + barHeight_;
  // The panel is measured at each call because SetIssueText can change its height.
  if (issuePanel_) height += ScreenY(2) + issuePanel_->GetLayoutHeight(ScreenX(512));
  return height;
}

// Unscaled, with a header of 66, a bar of 66 and no issue panel, the content area gets 512 - 132 =
// 380.
void NavigationFrame::FitContentArea() {
  if (!content_ || !page_.IsVisible()) return;
  const std::int32_t height = ScreenY(512) - GetFrameHeight();
  content_->SetHeight(height);
  content_->SetFixedHeight(height);
}

NavigationWizardPage::NavigationWizardPage(WTLWidgets::Object* parent) : WizardPage(parent) {
  debugName_ = L"::NavigationWizardPage";
  SetBackgroundColour(White);
}

void NavigationWizardPage::Show() {
  WizardPage::Show();
  // FitContentArea skips a hidden page, so the content area can get its height only once the page
  // is visible.
  Relayout();
}

void NavigationWizardPage::Relayout() {
  // Comes first so that the base lays out with the content area's new height.
  frame_.FitContentArea();
  WizardPage::Relayout();
}

void NavigationWizardPage::SetBackEnabled(bool enabled) { frame_.SetButtonEnabled(kBackCommand, enabled); }

}  // namespace OrvaInstaller
