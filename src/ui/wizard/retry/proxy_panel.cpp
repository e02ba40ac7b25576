/*
 * Makes the proxy link, the check box, the four edits and the error line, and turns the typed
 * values into an HttpProxy and back. The panel does not resize the dialog: Toggle, ShowError,
 * HideError and HideErrorIfEdited return the signed change in height for the owner to apply.
 * OnDialogCreated has to run once before the first Toggle, because the constructor leaves the
 * panel shown. A refused port is remembered as a snapshot of the fields, and the message stays
 * until they differ from it.
 */
#include "ui/wizard/retry/proxy_panel.h"

#include <climits>

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/strings/text_conversion.h"
#include "net/socket/port_number.h"
#include "platform/window/controls.h"
#include "platform/window/message_loop.h"
#include "ui/widgets/design/design_sizes.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/text_measure.h"

namespace OrvaInstaller {

using namespace Platform::Win32;
using WTLWidgets::Object;

namespace {

constexpr float kProxyEditPoints = 13;
constexpr float kProxyErrorPoints = 9;
// The parameter is incorrect.
constexpr std::uint32_t kInvalidArgument = 0x80070057;

// One row of the panel. The control id is also the key of the edit in edits_, so the reading and
// filling methods find a box by it, not by its position.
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

// A snapshot to compare with a later one: the box as "1" or "0", then the text of each edit in the
// container's order, which gives five entries for the panel's four edits.
ProxyFieldsState ReadProxyFieldsState(const WTLWidgets::LabelledCheckBox& useProxy, const WTLWidgets::EditBoxes& edits) {
  ProxyFieldsState state{useProxy.IsChecked() ? L"1" : L"0"};
  for (const auto& [id, edit] : edits) state.push_back(edit->GetEditText());
  return state;
}

ProxyPanel::ProxyPanel(WTLWidgets::ObjectVerticalPacker* content, std::int32_t textWidth) : textWidth_(textWidth) {
  using Common::GetLocalizedString;
  const DesignSizes& sizes = GetDesignSizes();
  const FontFamilies& families = GetFontFamilies();

  link_ = WidgetFactory::CreateLinkButton(content, GetLocalizedString(Common::Msg::RetryShowProxySettings),
                                          kProxyLinkCommand);
  // INT_MAX as the width keeps the text from wrapping, so this is the height of the unwrapped
  // caption.
  linkHeight_ = WTLWidgets::MeasureTextHeight(link_->GetFont(), link_->GetText(), INT_MAX);
  link_->SetHeight(linkHeight_);
  link_->SetFixedHeight(linkHeight_);
  link_->SetTextAlignment(Platform::TextAlign::Near);
  content->AddSpacer(0, sizes.Spacing, 0);

  auto* panel = new WTLWidgets::ObjectVerticalPacker(content);
  panel_ = panel;
  panel->SetLayoutFlags(WTLWidgets::kStretchVertical);
  useProxy_ = WidgetFactory::CreateLabelledCheckBox(panel, GetLocalizedString(Common::Msg::RetryUseHttpProxy),
                                                    kUseProxyCommand);
  useProxy_->SetWidth(textWidth);
  useProxy_->SetFixedWidth(textWidth);
  useProxy_->SetChecked(false);
  useProxy_->Show();
  panel->AddSpacer(0, sizes.Spacing, 0);
  std::int32_t fieldsHeight = 0;
  for (const ProxyField& field : kProxyFields) {
    Object* label = WidgetFactory::CreateLabel(panel, GetLocalizedString(field.label));
    WTLWidgets::HintEditBoxWidget* edit = WidgetFactory::CreateHintEditBox(
        field.hint ? GetLocalizedString(field.hint) : L"", panel, field.controlId, textWidth, sizes.EditBoxHeight,
        families.LightFontFamily, kProxyEditPoints, field.password);
    edits_[field.controlId] = edit;
    panel->AddSpacer(0, sizes.Spacing, 0);
    // Adds up labels and edits only; the spacers are counted in panelHeight_ below.
    fieldsHeight += edit->GetContentHeight() + label->GetLayoutHeight(textWidth);
  }
  edits_.at(kProxyPortControl)->SetDigitsOnly(true);
  errorLine_ = WidgetFactory::CreateLabel(panel, L"");
  errorLine_->SetFontSize(kProxyErrorPoints);
  errorLine_->SetTextColour(ErrorColour);
  errorLine_->SetWidth(textWidth);
  errorLine_->SetFixedWidth(textWidth);
  errorLine_->Hide();
  // Kept so that it can be hidden and shown together with the error line; left visible, it would
  // take up room with no message above it.
  errorSpacer_ = panel->AddSpacer(0, sizes.Spacing, 0);
  errorSpacer_->Hide();
  panel->Show();
  // The five spacings are the one below the check box and one below each of the four edits. With
  // fields of 200, a Spacing of 10 and a DialogPadding of 20 this is 270. The error line and its
  // spacer are left out, as ErrorHeight counts them apart.
  panelHeight_ = fieldsHeight + 5 * sizes.Spacing + sizes.DialogPadding;
}

WTLWidgets::HintEditBoxWidget* ProxyPanel::GetEdit(std::uint32_t controlId) const {
  return WTLWidgets::FindEditBox(edits_, controlId);
}

// The edits are refreshed while the panel is still shown, then it is hidden, so the first Toggle
// opens it.
void ProxyPanel::OnDialogCreated() {
  WTLWidgets::RefreshEditBoxes(edits_);
  panel_->Hide();
}

// Returns the growth of the dialog, negative when the panel closes. A visible error message is not
// part of the amount, so the owner has to take it away with HideError before closing.
std::int32_t ProxyPanel::Toggle() {
  const bool show = !panel_->IsVisible();
  show ? panel_->Show() : panel_->Hide();
  link_->SetText(
      Common::GetLocalizedString(show ? Common::Msg::RetryHideProxySettings : Common::Msg::RetryShowProxySettings));
  return show ? panelHeight_ : -panelHeight_;
}

// Also ticks the box. The port becomes decimal text, so 8080 is shown as "8080" and ReadPort can
// parse it again.
void ProxyPanel::Fill(const Network::HttpProxy& proxy) {
  useProxy_->SetChecked(true);
  edits_.at(kProxyHostControl)->SetEditText(Common::Utf8ToWString(proxy.host));
  edits_.at(kProxyPortControl)->SetEditText(std::to_wstring(proxy.port));
  edits_.at(kProxyLoginControl)->SetEditText(Common::Utf8ToWString(proxy.login));
  edits_.at(kProxyPasswordControl)->SetEditText(Common::Utf8ToWString(proxy.password));
}

std::optional<std::uint16_t> ProxyPanel::ReadPort() const {
  return Network::ParsePortNumber(edits_.at(kProxyPortControl)->GetEditText());
}

// Throws when the port does not parse, before any other field is read, so no half-filled proxy
// gets out. An owner that wants the message in the panel instead has to test ReadPort first.
Network::HttpProxy ProxyPanel::ReadEdits() const {
  const std::optional<std::uint16_t> port = ReadPort();
  if (!port) {
    throw Common::Error(COMMON_ERROR_LOCATION, kInvalidArgument, Common::GetLocalizedString(Common::Msg::ProxyPortInvalid));
  }
  Network::HttpProxy proxy;
  proxy.host = Common::WideToUtf8String(edits_.at(kProxyHostControl)->GetEditText());
  proxy.port = *port;
  proxy.login = Common::WideToUtf8String(edits_.at(kProxyLoginControl)->GetEditText());
  proxy.password = Common::WideToUtf8String(edits_.at(kProxyPasswordControl)->GetEditText());
  return proxy;
}

// Measured at the panel's text width, so a message that wraps counts with all its lines; a hidden
// one counts 0.
std::int32_t ProxyPanel::ErrorHeight() const {
  return errorLine_->IsVisible() ? errorLine_->GetLayoutHeight(textWidth_) + errorSpacer_->GetFixedHeight() : 0;
}

// The difference covers a message that was already there: from hidden to a height of 24 it returns
// 24, and the same text shown again returns 0. The snapshot is renewed each time, so the message
// now belongs to the latest refused values.
std::int32_t ProxyPanel::ShowError(const std::wstring& text) {
  const std::int32_t before = ErrorHeight();
  errorLine_->SetText(text);
  errorLine_->Show();
  errorSpacer_->Show();
  errorFields_ = ReadProxyFieldsState(*useProxy_, edits_);
  return ErrorHeight() - before;
}

// The height is taken before hiding, because ErrorHeight answers 0 afterwards. With no message on
// show the result is 0.
std::int32_t ProxyPanel::HideError() {
  const std::int32_t before = ErrorHeight();
  errorLine_->Hide();
  errorSpacer_->Hide();
  return -before;
}

// Compares contents, not events: with "0" refused as the port, moving the focus keeps the message,
// and typing "80" removes it.
std::int32_t ProxyPanel::HideErrorIfEdited() {
  if (!errorLine_->IsVisible() || ReadProxyFieldsState(*useProxy_, edits_) == errorFields_) return 0;
  return HideError();
}

void ProxyPanel::SetEditsEnabled(bool enabled) {
  for (const auto& [id, edit] : edits_) edit->SetEnabled(enabled);
}

// In WM_COMMAND the high word of wParam is the notification and the low word the control id, so
// 0x01000005 is EN_SETFOCUS from control 5. An lParam of 0 means a menu or accelerator, not a
// control, and is left to the caller.
bool ProxyPanel::HandleEditMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) {
  if (message == WM_COMMAND && lParam != 0) {
    const auto code = static_cast<std::uint32_t>(wParam >> 16);
    // EN_CHANGE is taken without being passed on; the true result lets the owner compare the
    // fields and drop an outdated message.
    if (code != EN_SETFOCUS && code != EN_KILLFOCUS && code != EN_CHANGE) return false;
    const auto id = static_cast<std::uint32_t>(wParam & 0xFFFF);
    if (code == EN_SETFOCUS) WTLWidgets::PassEditSetFocus(edits_, id);
    if (code == EN_KILLFOCUS) WTLWidgets::PassEditKillFocus(edits_, id);
    return true;
  }
  if (message == WM_CTLCOLOREDIT) {
    // The hint shows in its own colour while a box is empty.
    WTLWidgets::PassEditCtlColorOfWindow(edits_, reinterpret_cast<Platform::HWND>(lParam),
                                         reinterpret_cast<Platform::HDC>(wParam));
    return true;
  }
  return false;
}

}  // namespace OrvaInstaller
