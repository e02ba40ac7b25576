#include "ui/wizard/retry/retry_connection_dialog.h"

#include <algorithm>

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "logging/record/log.h"
#include "net/proxy/http_proxy.h"
#include "platform/window/controls.h"
#include "platform/window/gdi.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/design/design_sizes.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/text/link_markup.h"
#include "ui/widgets/text_measure.h"
#include "ui/wizard/dialogs/dialog_commands.h"
#include "ui/wizard/dialogs/dialog_frame.h"

namespace OrvaInstaller {

using namespace Platform::Win32;
using WTLWidgets::Object;

namespace {

constexpr float kRetryTitleMeasurePoints = 19;
constexpr float kRetryTitlePoints = 18;
constexpr float kRetryButtonPoints = 11;

const wchar_t* RetryDialogText(Common::MessageKey key) { return Common::GetLocalizedString(key); }

}  // namespace

RetryConnectionDialog::RetryConnectionDialog(Object* parent, const std::wstring& title, const std::wstring& message,
                                             const std::wstring& secondCaption)
    : BaseDialog(parent) {
  debugName_ = L"::RetryConnectionDialog";
  const DesignSizes& sizes = GetDesignSizes();
  const FontFamilies& families = GetFontFamilies();
  const std::int32_t padding = 2 * sizes.DialogPadding;
  SetBackgroundColour(BackgroundColour);
  width_ = std::max(sizes.DialogMinWidth,
                    WTLWidgets::MeasureTextWidth({families.LightFontFamily, kRetryTitleMeasurePoints,
                                                  Platform::FontStyleRegular},
                                                 title) +
                        padding);
  SetWidth(width_);
  SetFixedWidth(width_);
  const std::int32_t textWidth = width_ - padding;

  Object* band = AddDialogTitleBand(*this, title, kRetryTitlePoints, width_);

  auto* content = new WTLWidgets::ObjectVerticalPacker(this);
  content->SetPadding(sizes.DialogPadding, sizes.DialogPadding, 0, 0);
  content->Show();

  Object* text = WidgetFactory::CreateStaticText(content, textWidth, 1);
  const std::wstring shown = WTLWidgets::EscapeLinkMarkup(message);
  const std::int32_t messageHeight = WTLWidgets::MeasureTextHeight(text->GetFont(), shown, textWidth);
  text->SetHeight(messageHeight);
  text->SetFixedHeight(messageHeight);
  text->SetBackgroundColour(BackgroundColour);
  text->SetText(shown);
  text->Show();
  content->AddSpacer(0, sizes.Spacing, 0);

  proxy_ = std::make_unique<ProxyPanel>(content, textWidth);

  const std::int32_t share = (textWidth - sizes.DialogButtonGap) / 2;
  auto* bar = new WTLWidgets::ObjectHorizontalPacker(content);
  bar->SetLayoutFlags(WTLWidgets::kStretchHorizontal);
  bar->Show();
  retry_ = WidgetFactory::CreateAlternateButton(bar, RetryDialogText(Common::Msg::DialogRetry), kRetryCommand, share, share,
                                                sizes.DialogButtonHeight, kRetryButtonPoints, families.FontFamily);
  bar->AddSpacer(sizes.DialogButtonGap, 0, 0);
  second_ = WidgetFactory::CreateAlternateButton(bar, secondCaption, kCancelCommand, share, share,
                                                 sizes.DialogButtonHeight, kRetryButtonPoints, families.FontFamily);

  collapsedHeight_ = proxy_->GetLink()->GetContentHeight() + band->GetContentHeight() + sizes.DialogButtonHeight +
                     3 * sizes.Spacing + sizes.SeparatorThickness + sizes.DialogPadding + messageHeight;
}

std::intptr_t RetryConnectionDialog::OnInitDialog() {
  BaseDialog::OnInitDialog();
  height_ = collapsedHeight_;
  CentreOnOwner(*this, width_, height_);
  SetHeight(height_);
  SetFixedHeight(height_);
  proxy_->OnDialogCreated();
  FillFromEffectiveProxy();
  Arrange();
  return 0;
}

void RetryConnectionDialog::FillFromEffectiveProxy() {
  Network::HttpProxy proxy;
  const bool inUse = proxy.Resolve() && !proxy.host.empty();
  proxy_->GetUseProxyBox()->SetChecked(inUse);
  proxy_->SetEditsEnabled(inUse);
  if (!inUse) return;
  try {
    proxy_->Fill(proxy);
  } catch (const Common::Error& error) {
    // Settings that are not UTF-8 are shown as far as they could be read.
    Logging::LogError(nullptr, error);
  }
}

void RetryConnectionDialog::SaveOrDeleteProxy() {
  try {
    if (!proxy_->GetUseProxyBox()->IsChecked()) {
      if (!Network::DeleteProductProxySettings()) Logging::LogMessage(nullptr, "The proxy settings were not deleted.");
      return;
    }
    if (!proxy_->ReadEdits().SaveProductSettings()) Logging::LogMessage(nullptr, "The proxy settings were not saved.");
  } catch (const Common::Error& error) {
    // The texts are the user's own; the error names no value of them.
    Logging::LogError(nullptr, error);
  }
}

bool RetryConnectionDialog::OnCommand(std::uint32_t id, bool) {
  switch (id) {
    case kDragCommand:
      Platform::SendMessageW(GetHostWindow(), WM_SYSCOMMAND, kMoveByCaption, 0);
      break;
    case kCancelCommand:
      EndDialog(kCancelCommand);
      break;
    case kRetryCommand:
      SaveOrDeleteProxy();
      EndDialog(kRetryCommand);
      break;
    case kProxyLinkCommand:
      ToggleProxySettings();
      break;
    case kUseProxyCommand:
      proxy_->SetEditsEnabled(proxy_->GetUseProxyBox()->IsChecked());
      break;
    default:
      break;
  }
  return true;
}

void RetryConnectionDialog::ToggleProxySettings() { ResizeBy(proxy_->Toggle()); }

void RetryConnectionDialog::ResizeBy(std::int32_t delta) {
  height_ += delta;
  SetHeight(height_);
  MoveKeepingCentre(GetHostWindow(), width_, height_, delta);
  Relayout();
}

void RetryConnectionDialog::OnLeftButtonDown(std::int32_t x, std::int32_t y) {
  for (Object* widget : {retry_, second_, proxy_->GetLink(), static_cast<Object*>(proxy_->GetUseProxyBox())}) {
    if (widget->IsVisibleInTree() && WTLWidgets::HitTest(*widget, x, y)) {
      BaseDialog::OnLeftButtonDown(x, y);
      return;
    }
  }
  // The edits are windows of their own; everything else moves the window.
  Platform::SetFocus(GetTabStopWindow());
  OnCommand(kDragCommand, false);
  Redraw();
}

Platform::LRESULT RetryConnectionDialog::HandleMessage(std::uint32_t message, Platform::WPARAM wParam,
                                                       Platform::LPARAM lParam) {
  if (proxy_->HandleEditMessage(message, wParam, lParam)) return 0;
  return BaseDialog::HandleMessage(message, wParam, lParam);
}

}  // namespace OrvaInstaller
