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

std::int32_t NavX(std::int32_t design) { return WTLWidgets::ScaleX(WTLWidgets::GetScreenDpi(), design); }
std::int32_t NavY(std::int32_t design) { return WTLWidgets::ScaleY(WTLWidgets::GetScreenDpi(), design); }

}  // namespace

IssuePanel::IssuePanel(WTLWidgets::Object* parent, const std::wstring& text, Kind kind, std::int32_t width)
    : ObjectHorizontalPacker(parent) {
  SetLayoutFlags(3);
  SetPadding(0, 0, NavY(8), NavY(8));
  SetWidth(width);
  SetFixedWidth(width);
  auto* iconColumn = new WTLWidgets::ObjectVerticalPacker(this);
  iconColumn->SetPadding(NavX(21), NavX(21), NavY(3), 0);
  iconColumn->Show();
  WTLWidgets::Object* icon =
      WTLWidgets::CreateIconObject(iconColumn, kind == Kind::kInformation ? kInformationIcon : kWarningIcon);
  iconColumn->AddSpacer(0, 0, 3);
  textWidth_ = width - 2 * NavX(21) - NavX(16) - icon->GetFixedWidth();
  text_ = WidgetFactory::CreateStaticText(this, textWidth_, 0);
  SetText(text);
  text_->Show();
}

void IssuePanel::SetText(const std::wstring& text) {
  text_->SetText(text);
  text_->SetHeight(text_->GetLayoutHeight(textWidth_));
}

std::wstring IssuePanel::GetText() const { return text_->GetText(); }

void NavigationFrame::CreateHeader(const std::wstring& title) {
  const Platform::FontSpec font{TitleFontFamily(), kHeaderPoints, Platform::FontStyleRegular};
  const std::int32_t titleWidth = NavX(512 - 2 * 32);
  const std::int32_t measured = WTLWidgets::MeasureTextHeight(font, title, titleWidth);
  const std::int32_t blockHeight = std::max(measured + 2 * NavY(8), NavY(64));

  auto* block = new WTLWidgets::ObjectHorizontalPacker(&page_);
  block->SetSize(NavX(512), blockHeight);
  block->SetFixedHeight(blockHeight);
  block->Show();
  auto* label = new WTLWidgets::Label(block, title);
  label->SetFontFamily(TitleFontFamily());
  label->SetFontSize(kHeaderPoints);
  label->SetTextColour(TextColour);
  label->SetTextAlignment(Platform::TextAlign::Near);
  label->SetPadding(NavX(16), 0, NavY(8), NavY(8));
  label->SetSize(titleWidth, blockHeight);
  label->SetFixedWidth(titleWidth);
  label->SetFixedHeight(blockHeight);
  auto* corner = new WTLWidgets::ObjectVerticalPacker(block);
  corner->SetSize(NavX(2 * 32), blockHeight);
  corner->SetFixedWidth(NavX(2 * 32));
  corner->Show();
  (new WindowButtons(corner))->Show();
  corner->AddSpacer(0, 0, 3);

  AddLine();
  headerHeight_ = blockHeight + NavY(2);

  content_ = new WTLWidgets::ObjectVerticalPacker(&page_);
  content_->SetBackgroundColour(BackgroundColour);
  content_->SetWidth(NavX(512));
  content_->SetFixedWidth(NavX(512));
  content_->Show();
}

void NavigationFrame::AddLine() {
  WTLWidgets::Object* line = WidgetFactory::CreateFiller(&page_, NavX(512), NavY(2), LineColour);
  line->SetFixedHeight(NavY(2));
  line->Show();
}

void NavigationFrame::CreateIssuePanel(IssuePanel::Kind kind, const std::wstring& text) {
  AddLine();
  issuePanel_ = new IssuePanel(&page_, text, kind, NavX(512));
  issuePanel_->Show();
}

void NavigationFrame::SetIssueText(const std::wstring& text) {
  if (!issuePanel_) return;
  issuePanel_->SetText(text);
  page_.Relayout();
}

void NavigationFrame::AddButton(std::uint32_t commandId, const std::wstring& caption, NavigationButtonStyle style) {
  buttons_.push_back({commandId, caption, style});
}

void NavigationFrame::CreateButtonBar() {
  AddLine();
  bar_ = new WTLWidgets::ObjectHorizontalPacker(&page_);
  bar_->SetSize(NavX(512), NavY(64));
  bar_->SetFixedWidth(NavX(512));
  bar_->SetFixedHeight(NavY(64));
  bar_->SetPadding(0, NavX(16), NavY(16), NavY(16));
  bar_->Show();
  barFiller_ = bar_->AddSpacer(0, NavY(64), 0);
  const std::int32_t minWidth = NavX(96);
  const std::int32_t maxWidth = NavX(240);
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    ButtonEntry& entry = buttons_[i];
    const auto make = entry.style == NavigationButtonStyle::kDefault ? &WidgetFactory::CreateDefaultButton
                                                            : &WidgetFactory::CreateButton;
    entry.button = make(bar_, entry.caption, entry.commandId, minWidth, maxWidth, NavY(32), kButtonPoints,
                        TextFontFamily());
    entry.button->Show();
    if (entry.commandId != buttons_.back().commandId) entry.spacer = bar_->AddSpacer(NavX(16), 0, 0);
  }
  PushButtonsRight();
  barHeight_ = NavY(2) + NavY(64);
}

void NavigationFrame::PushButtonsRight() {
  if (!barFiller_) return;
  // A gap stands only between visible buttons, so hiding the last button
  // keeps the right margin at 16.
  bool visibleAfter = false;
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
  const std::int32_t width = std::max(0, NavX(512) - NavX(16) - used);
  barFiller_->SetWidth(width);
  barFiller_->SetFixedWidth(width);
  bar_->InvalidateLayout();
  bar_->Relayout();
}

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
  if (issuePanel_) height += NavY(2) + issuePanel_->GetLayoutHeight(NavX(512));
  return height;
}

void NavigationFrame::FitContentArea() {
  if (!content_ || !page_.IsVisible()) return;
  const std::int32_t height = NavY(512) - GetFrameHeight();
  content_->SetHeight(height);
  content_->SetFixedHeight(height);
}

NavigationWizardPage::NavigationWizardPage(WTLWidgets::Object* parent) : WizardPage(parent) {
  debugName_ = L"::NavigationWizardPage";
  SetBackgroundColour(White);
}

void NavigationWizardPage::Show() {
  WizardPage::Show();
  Relayout();
}

void NavigationWizardPage::Relayout() {
  frame_.FitContentArea();
  WizardPage::Relayout();
}

void NavigationWizardPage::SetBackEnabled(bool enabled) { frame_.SetButtonEnabled(kBackCommand, enabled); }

}  // namespace OrvaInstaller
