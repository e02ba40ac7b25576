#include "ui/wizard/retry/retry_connection_dialog.h"

#include <algorithm>
#include <climits>

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/strings/text_conversion.h"
#include "logging/record/log.h"
#include "msi/install/xml_packet_deserializer.h"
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

namespace OrvaInstaller {

using namespace Platform::Win32;
using WTLWidgets::Object;

namespace {

constexpr float kRetryTitleMeasurePoints = 19;
constexpr float kRetryTitlePoints = 18;
constexpr float kRetryEditPoints = 13;
constexpr float kRetryButtonPoints = 11;

const wchar_t* RetryDialogText(Common::MessageKey key) { return Common::GetLocalizedString(key); }

struct ProxyField {
  Common::MessageKey label;
  std::uint32_t controlId;
  Common::MessageKey hint;  // 0: none
  bool password;
};

constexpr ProxyField kProxyFields[] = {
    {Common::Msg::RetryProxyHost, kProxyHostControl, Common::Msg::RetryProxyHostHint, false},
    {Common::Msg::RetryProxyPort, kProxyPortControl, 0, false},
    {Common::Msg::RetryProxyLogin, kProxyLoginControl, 0, false},
    {Common::Msg::RetryProxyPassword, kProxyPasswordControl, 0, true},
};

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

  Object* band = WidgetFactory::CreateFiller(this, width_, sizes.DialogTitleHeight, White);
  band->SetPadding(sizes.DialogPadding, sizes.DialogPadding, 0, 0);
  band->SetText(title);
  band->SetTextColour(TextColour);
  band->SetFontFamily(families.LightFontFamily);
  band->SetFontSize(kRetryTitlePoints);
  band->SetTextAlignment(Platform::TextAlign::Near);
  band->SetHeight(sizes.DialogTitleHeight);
  band->SetFixedHeight(sizes.DialogTitleHeight);
  band->Show();
  WidgetFactory::CreateFiller(this, 0, sizes.SeparatorThickness, LineColour)->Show();
  AddSpacer(0, sizes.Spacing, 0);

  auto* content = new WTLWidgets::ObjectVerticalPacker(this);
  content_ = content;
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

  proxyLink_ = WidgetFactory::CreateLinkButton(content, RetryDialogText(Common::Msg::RetryShowProxySettings), kProxyLinkCommand);
  const std::int32_t linkHeight =
      WTLWidgets::MeasureTextHeight(proxyLink_->GetFont(), proxyLink_->GetText(), INT_MAX);
  proxyLink_->SetHeight(linkHeight);
  proxyLink_->SetFixedHeight(linkHeight);
  proxyLink_->SetTextAlignment(Platform::TextAlign::Near);
  content->AddSpacer(0, sizes.Spacing, 0);

  auto* panel = new WTLWidgets::ObjectVerticalPacker(content);
  panel_ = panel;
  panel->SetLayoutFlags(WTLWidgets::kStretchVertical);
  useProxy_ = WidgetFactory::CreateLabelledCheckBox(panel, RetryDialogText(Common::Msg::RetryUseHttpProxy), kUseProxyCommand);
  useProxy_->SetWidth(textWidth);
  useProxy_->SetFixedWidth(textWidth);
  useProxy_->SetChecked(false);
  useProxy_->Show();
  panel->AddSpacer(0, sizes.Spacing, 0);
  std::int32_t fieldsHeight = 0;
  for (const ProxyField& field : kProxyFields) {
    Object* label = WidgetFactory::CreateLabel(panel, RetryDialogText(field.label));
    WTLWidgets::HintEditBoxWidget* edit = WidgetFactory::CreateHintEditBox(
        field.hint ? RetryDialogText(field.hint) : L"", panel, field.controlId, textWidth, sizes.EditBoxHeight,
        families.LightFontFamily, kRetryEditPoints, field.password);
    edits_[field.controlId] = edit;
    panel->AddSpacer(0, sizes.Spacing, 0);
    fieldsHeight += edit->GetContentHeight() + label->GetLayoutHeight(textWidth);
  }
  panel->Show();
  panelHeight_ = fieldsHeight + 5 * sizes.Spacing + sizes.DialogPadding;

  const std::int32_t share = (textWidth - sizes.DialogButtonGap) / 2;
  auto* bar = new WTLWidgets::ObjectHorizontalPacker(content);
  buttonBar_ = bar;
  bar->SetLayoutFlags(WTLWidgets::kStretchHorizontal);
  bar->Show();
  retry_ = WidgetFactory::CreateAlternateButton(bar, RetryDialogText(Common::Msg::DialogRetry), kRetryCommand, share, share,
                                                sizes.DialogButtonHeight, kRetryButtonPoints, families.FontFamily);
  bar->AddSpacer(sizes.DialogButtonGap, 0, 0);
  second_ = WidgetFactory::CreateAlternateButton(bar, secondCaption, kCancelCommand, share, share,
                                                 sizes.DialogButtonHeight, kRetryButtonPoints, families.FontFamily);

  collapsedHeight_ = proxyLink_->GetContentHeight() + band->GetContentHeight() + sizes.DialogButtonHeight +
                     3 * sizes.Spacing + sizes.SeparatorThickness + sizes.DialogPadding + messageHeight;
}

WTLWidgets::HintEditBoxWidget* RetryConnectionDialog::GetEdit(std::uint32_t controlId) const {
  const auto found = edits_.find(controlId);
  return found == edits_.end() ? nullptr : found->second;
}

std::intptr_t RetryConnectionDialog::OnInitDialog() {
  BaseDialog::OnInitDialog();
  const Platform::RECT& owner = GetOwnerRect();
  height_ = collapsedHeight_;
  Platform::SetWindowPos(GetHostWindow(), (owner.left + owner.right - width_) / 2,
                         (owner.top + owner.bottom - height_) / 2, width_, height_, 0);
  SetHeight(height_);
  SetFixedHeight(height_);
  for (const auto& [id, edit] : edits_) edit->RefreshDisplay();
  FillFromEffectiveProxy();
  panel_->Hide();
  Arrange();
  return 0;
}

void RetryConnectionDialog::FillFromEffectiveProxy() {
  Network::HttpProxy proxy;
  const bool inUse = proxy.Resolve() && !proxy.host.empty();
  useProxy_->SetChecked(inUse);
  SetEditsEnabled(inUse);
  if (!inUse) return;
  try {
    edits_[kProxyHostControl]->SetEditText(Common::Utf8ToWString(proxy.host));
    edits_[kProxyPortControl]->SetEditText(std::to_wstring(proxy.port));
    edits_[kProxyLoginControl]->SetEditText(Common::Utf8ToWString(proxy.login));
    edits_[kProxyPasswordControl]->SetEditText(Common::Utf8ToWString(proxy.password));
  } catch (const Common::Error& error) {
    // Settings that are not UTF-8 are shown as far as they could be read.
    Logging::LogError(nullptr, error);
  }
}

void RetryConnectionDialog::SetEditsEnabled(bool enabled) {
  for (const auto& [id, edit] : edits_) edit->SetEnabled(enabled);
}

void RetryConnectionDialog::SaveOrDeleteProxy() {
  try {
    if (!useProxy_->IsChecked()) {
      if (!Network::DeleteProductProxySettings()) Logging::LogMessage(nullptr, "The proxy settings were not deleted.");
      return;
    }
    Network::HttpProxy proxy;
    proxy.host = Common::WideToUtf8String(edits_[kProxyHostControl]->GetEditText());
    proxy.port = Serialization::ParseUnsignedShort(edits_[kProxyPortControl]->GetEditText());
    proxy.login = Common::WideToUtf8String(edits_[kProxyLoginControl]->GetEditText());
    proxy.password = Common::WideToUtf8String(edits_[kProxyPasswordControl]->GetEditText());
    if (!proxy.SaveProductSettings()) Logging::LogMessage(nullptr, "The proxy settings were not saved.");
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
      SetEditsEnabled(useProxy_->IsChecked());
      break;
    default:
      break;
  }
  return true;
}

void RetryConnectionDialog::ToggleProxySettings() {
  const bool show = !panel_->IsVisible();
  show ? panel_->Show() : panel_->Hide();
  proxyLink_->SetText(RetryDialogText(show ? Common::Msg::RetryHideProxySettings : Common::Msg::RetryShowProxySettings));
  ResizeBy(show ? panelHeight_ : -panelHeight_);
}

void RetryConnectionDialog::ResizeBy(std::int32_t delta) {
  height_ += delta;
  SetHeight(height_);
  Platform::RECT rect{};
  Platform::GetWindowRect(GetHostWindow(), &rect);
  // Division truncates toward zero both ways, so collapsing undoes expanding.
  Platform::SetWindowPos(GetHostWindow(), rect.left, rect.top - delta / 2, width_, height_, 0);
  Relayout();
}

void RetryConnectionDialog::OnLeftButtonDown(std::int32_t x, std::int32_t y) {
  for (Object* widget : {retry_, second_, proxyLink_, static_cast<Object*>(useProxy_)}) {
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
  if (message == WM_COMMAND && lParam != 0) {
    const auto code = static_cast<std::uint32_t>(wParam >> 16);
    if (code == EN_SETFOCUS || code == EN_KILLFOCUS || code == EN_CHANGE) {
      if (WTLWidgets::HintEditBoxWidget* edit = GetEdit(static_cast<std::uint32_t>(wParam & 0xFFFF))) {
        if (code == EN_SETFOCUS) edit->OnSetFocus();
        if (code == EN_KILLFOCUS) edit->OnKillFocus();
      }
      return 0;
    }
  }
  if (message == WM_CTLCOLOREDIT) {
    // The hint shows in its own colour while a box is empty.
    const auto control = reinterpret_cast<Platform::HWND>(lParam);
    for (const auto& [id, edit] : edits_) {
      if (edit->GetControlWindow() == control) edit->ApplyTextColour(reinterpret_cast<Platform::HDC>(wParam));
    }
    return 0;
  }
  return BaseDialog::HandleMessage(message, wParam, lParam);
}

}  // namespace OrvaInstaller
