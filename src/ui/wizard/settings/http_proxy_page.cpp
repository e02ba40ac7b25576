/*
 * Edits the HTTP proxy settings and has a worker check them before the wizard goes on. Show fills
 * the fields and keeps the stored property texts and the last check error; Done reads the fields,
 * stores them and starts the check. OnCheckEnded shows a failure on the page or sends
 * kSettingsAcceptedCommand. Back restores what Show kept. While the error line is visible Done
 * stays disabled, and the field state remembered with the message decides when an edit may clear
 * it.
 */
#include "ui/wizard/settings/http_proxy_page.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/strings/string_utils.h"
#include "core/strings/text_conversion.h"
#include "installer/domain/settings/http_proxy_unit_settings.h"
#include "installer/framework/settings/http_proxy_settings.h"
#include "installer/operations/checks/check_http_proxy_operation.h"
#include "net/socket/port_number.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/wizard/flow/installation_wizard_base.h"
#include "ui/wizard/ids/command_ids.h"

namespace OrvaInstaller {

namespace {

namespace EI = EnterpriseInstaller;

constexpr float kProxyEditPoints = 13;
constexpr float kProxyErrorPoints = 9;
constexpr std::int32_t kProxyEditWidth = 208;
constexpr std::int32_t kProxyEditHeight = 32;

struct ProxyPageField {
  Common::MessageKey label;
  std::uint32_t controlId;
  bool password;
};

// One label and one edit box are made per entry, from top to bottom. The control id is also the
// key in Edits(), by which Show and ReadProxy find the box.
constexpr ProxyPageField kProxyPageFields[] = {
    {Common::Msg::RetryProxyHost, kProxyHostControl, false},
    {Common::Msg::RetryProxyPort, kProxyPortControl, false},
    {Common::Msg::RetryProxyLogin, kProxyLoginControl, false},
    {Common::Msg::RetryProxyPassword, kProxyPasswordControl, true},
};

// What Back restores. These are copied as raw property texts, so they return exactly as they were,
// without a detour through parsing into an HttpProxy.
constexpr const char* kProxyPageStoredProperties[] = {
    EI::HttpProxyUnitSettings::kMode, EI::HttpProxyUnitSettings::kAddress, EI::HttpProxyUnitSettings::kLogin,
    EI::HttpProxyUnitSettings::kPassword, EI::HttpProxyUnitSettings::kUseForInternalCommunications};

std::string TrimmedUtf8(const std::wstring& text) { return Common::WideToUtf8String(Common::Trim(text)); }

}  // namespace

PageHttpProxySettings::PageHttpProxySettings(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic)
    : NavigationWizardPage(parent), logic_(std::move(logic)) {
  debugName_ = L"::PageHttpProxySettings";
  const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
  const std::int32_t width = WTLWidgets::ScaleX(dpi, 512 - 2 * 24);
  Frame().CreateHeader(Common::GetLocalizedString(Common::Msg::ProxyPageTitle));
  WTLWidgets::ObjectVerticalPacker* content = Frame().GetContentArea();
  content->SetPadding(WTLWidgets::ScaleX(dpi, 24), WTLWidgets::ScaleX(dpi, 24), WTLWidgets::ScaleY(dpi, 24), 0);

  useProxy_ = WidgetFactory::CreateLabelledCheckBox(content, Common::GetLocalizedString(Common::Msg::ProxyPageUseProxy),
                                                    kUseProxyCommand);
  useProxy_->SetWidth(width);
  useProxy_->SetFixedWidth(width);
  useProxy_->Show();
  content->AddSpacer(0, WTLWidgets::ScaleY(dpi, 8), 0);
  for (const ProxyPageField& field : kProxyPageFields) {
    WidgetFactory::CreateLabel(content, Common::GetLocalizedString(field.label))->Show();
    Edits()[field.controlId] = WidgetFactory::CreateHintEditBox(
        L"", content, field.controlId, WTLWidgets::ScaleX(dpi, kProxyEditWidth),
        WTLWidgets::ScaleY(dpi, kProxyEditHeight), GetFontFamilies().LightFontFamily, kProxyEditPoints, field.password);
    content->AddSpacer(0, WTLWidgets::ScaleY(dpi, 4), 0);
  }
  // Digits alone need not be a port: 70000 can be typed but does not fit 16 bits, so ReadProxy
  // still parses the text and can refuse it.
  Edits()[kProxyPortControl]->SetDigitsOnly(true);
  internal_ = WidgetFactory::CreateLabelledCheckBox(content, Common::GetLocalizedString(Common::Msg::ProxyPageInternal),
                                                    kProxyForInternalCommunicationCommand);
  // Hidden, yet it carries a value: Show loads it when the proxy is in use and Done writes it
  // back, so the stored choice passes through the page.
  internal_->Hide();
  errorLine_ = WidgetFactory::CreateLabel(content, L"");
  errorLine_->SetFontSize(kProxyErrorPoints);
  errorLine_->SetTextColour(ErrorColour);
  errorLine_->SetWidth(width);
  errorLine_->SetFixedWidth(width);
  errorLine_->Hide();

  Frame().AddButton(kBackCommand, Common::GetLocalizedString(Common::Msg::WizardPageBack),
                    NavigationButtonStyle::kOrdinary);
  Frame().AddButton(kSettingsDoneCommand, Common::GetLocalizedString(Common::Msg::WizardPageDone),
                    NavigationButtonStyle::kDefault);
  Frame().CreateButtonBar();

  // Made under the same parent as this page, not inside it, so it can take the page's place while
  // the check runs.
  waiting_ = new PageInfiniteProgress(parent, Common::GetLocalizedString(Common::Msg::ProxyPageChecking),
                                      PageInfiniteProgress::CloseButton::kLive);
  waiting_->Hide();
  check_ = BackgroundCheck::WithStandIn(*this, waiting_, [this](CheckOutcome outcome, const Common::Error& error) {
    OnCheckEnded(outcome, error);
  });
}

WTLWidgets::HintEditBoxWidget* PageHttpProxySettings::GetEdit(std::uint32_t controlId) const {
  return WTLWidgets::FindEditBox(Edits(), controlId);
}

PageHttpProxySettings::StoredTexts PageHttpProxySettings::ReadStoredTexts() const {
  StoredTexts texts;
  const EI::SpecificationUnitPtr unit = logic_->GetSpecification()->Find(L"httpProxy");
  if (!unit) return texts;
  for (const char* name : kProxyPageStoredProperties) {
    // A property the unit lacks is left out of the map, so WriteStoredTexts will not set it to an
    // empty text later.
    if (unit->HasProperty(name)) texts[name] = unit->GetProperty(name);
  }
  return texts;
}

void PageHttpProxySettings::WriteStoredTexts(const StoredTexts& texts) const {
  const EI::SpecificationUnitPtr unit = logic_->GetSpecification()->Find(L"httpProxy");
  if (!unit) return;
  for (const auto& [name, value] : texts) unit->SetProperty(name, value);
}

void PageHttpProxySettings::Show() {
  const std::shared_ptr<HttpProxySettings> settings = logic_->GetHttpProxySettings();
  const bool enabled = settings->IsEnabled();
  useProxy_->SetChecked(enabled);
  SetFieldsEnabled(enabled);
  Network::HttpProxy proxy;
  // With the proxy off the boxes are not filled; they are disabled and keep whatever text they
  // had.
  if (enabled) {
    proxy = settings->GetProxySettings();
    Edits()[kProxyHostControl]->SetEditText(Common::Utf8ToWString(proxy.host));
    Edits()[kProxyPortControl]->SetEditText(std::to_wstring(proxy.port));
    Edits()[kProxyLoginControl]->SetEditText(Common::Utf8ToWString(proxy.login));
    Edits()[kProxyPasswordControl]->SetEditText(Common::Utf8ToWString(proxy.password));
    internal_->SetChecked(settings->IsUsedForInternalCommunications());
  }
  // Must be read here, before Done can overwrite the settings, because Back has no other source
  // for the old values.
  saved_ = ReadStoredTexts();
  savedError_ = settings->GetCheckError();
  // An error left by an earlier check is shown at once. ShowCheckError shows the page itself,
  // hence the return.
  if (savedError_.IsSet()) {
    ShowCheckError(savedError_);
    return;
  }
  // Goes before UpdateDoneButton, which keeps Done disabled as long as the line is visible.
  HideMessage();
  UpdateDoneButton();
  NavigationWizardPage::Show();
}

void PageHttpProxySettings::SetFieldsEnabled(bool enabled) {
  for (const auto& [id, edit] : Edits()) edit->SetEnabled(enabled);
  internal_->SetEnabled(enabled);
}

void PageHttpProxySettings::UpdateDoneButton() {
  // Empty boxes count only while the proxy is ticked: with a host but no port Done is disabled,
  // and unticking the box enables it again.
  const bool incomplete = useProxy_->IsChecked() && (Edits()[kProxyHostControl]->GetEditText().empty() ||
                                                     Edits()[kProxyPortControl]->GetEditText().empty());
  // A message stands until the next edit takes it away.
  Frame().SetButtonEnabled(kSettingsDoneCommand, !incomplete && !errorLine_->IsVisible());
}

// Gives a default HttpProxy when the box is unticked and nothing when the port does not parse. The
// port is the only reason for an empty result, which is why OnCommand can answer it with the port
// message.
std::optional<Network::HttpProxy> PageHttpProxySettings::ReadProxy() const {
  Network::HttpProxy proxy;
  if (!useProxy_->IsChecked()) return proxy;
  const std::optional<std::uint16_t> port = Network::ParsePortNumber(GetEdit(kProxyPortControl)->GetEditText());
  if (!port) return std::nullopt;
  proxy.host = TrimmedUtf8(GetEdit(kProxyHostControl)->GetEditText());
  proxy.port = *port;
  proxy.login = TrimmedUtf8(GetEdit(kProxyLoginControl)->GetEditText());
  // Blanks may be part of a password.
  proxy.password = Common::WideToUtf8String(GetEdit(kProxyPasswordControl)->GetEditText());
  return proxy;
}

bool PageHttpProxySettings::OnCommand(std::uint32_t id, bool flag) {
  switch (id) {
    case kUseProxyCommand:
      SetFieldsEnabled(useProxy_->IsChecked());
      HideMessage();
      UpdateDoneButton();
      return true;
    case kSettingsDoneCommand: {
      // Enter reaches here even while Done is disabled.
      if (!Frame().GetButton(kSettingsDoneCommand)->IsEnabled()) return true;
      const std::optional<Network::HttpProxy> proxy = ReadProxy();
      if (!proxy) {
        ShowMessage(Common::GetLocalizedString(Common::Msg::ProxyPortInvalid));
        return true;
      }
      const std::shared_ptr<HttpProxySettings> settings = logic_->GetHttpProxySettings();
      // The operation below is given the logic, not the proxy, so the new values have to be stored
      // before it starts. The old check error is cleared with them, since it belongs to the values
      // just replaced.
      settings->SetProxySettings(*proxy);
      settings->SetUsedForInternalCommunications(internal_->IsChecked());
      settings->SetCheckError(Common::Error());
      check_->Start(std::make_shared<CheckHttpProxyOperation>(logic_, true));
      return true;
    }
    case kBackCommand:
      // Done stores before it checks, so after a failed check the refused values are still in the
      // settings. Back replaces them with the texts and the error kept by Show, then returns false
      // to leave the command itself unhandled here.
      WriteStoredTexts(saved_);
      logic_->GetHttpProxySettings()->SetCheckError(savedError_);
      return false;
    default:
      return NavigationWizardPage::OnCommand(id, flag);
  }
}

void PageHttpProxySettings::OnShow() {
  UpdateDoneButton();
}

void PageHttpProxySettings::OnEditChange(std::uint32_t) {
  // A focus change rewrites a box with its own text: that is no edit.
  if (errorLine_->IsVisible()) {
    // Compares with the state kept by ShowMessage. If port 70000 was refused and only the focus
    // moves, the states are equal and the message stays; changing it to 7000 makes them differ, so
    // the message goes and Done is judged again.
    if (ReadProxyFieldsState(*useProxy_, Edits()) == messageFields_) return;
    HideMessage();
  }
  UpdateDoneButton();
}

void PageHttpProxySettings::ShowMessage(const std::wstring& text) {
  errorLine_->SetText(text);
  errorLine_->Show();
  // Taken together with the message, so later edits are measured against the very input it
  // complains about.
  messageFields_ = ReadProxyFieldsState(*useProxy_, Edits());
  // Has to follow Show of the line: its visibility is what disables Done here.
  UpdateDoneButton();
  Relayout();
  Redraw();
}

void PageHttpProxySettings::HideMessage() {
  // Spares a layout and a redraw when there is nothing to hide. Done is not updated here; callers
  // that need it do so afterwards.
  if (!errorLine_->IsVisible()) return;
  errorLine_->Hide();
  Relayout();
  Redraw();
}

void PageHttpProxySettings::ShowCheckError(const Common::Error& error) {
  waiting_->Hide();
  // The base class's Show on purpose: this class's own would find the same error and call back
  // into this method without end.
  NavigationWizardPage::Show();
  ShowMessage(error.GetText());
}

// A failed check comes back to this page with its text; a cancelled one
// comes back as it was.
void PageHttpProxySettings::OnCheckEnded(CheckOutcome outcome, const Common::Error& error) {
  if (outcome == CheckOutcome::kFailed) {
    // Only the text is shown; savedError_ stays as Show read it, so Back still restores the
    // earlier error rather than this one.
    ShowMessage(error.GetText());
  } else if (outcome == CheckOutcome::kPassed) {
    HideMessage();
    SendCommand(kSettingsAcceptedCommand, false);
  }
}

}  // namespace OrvaInstaller
