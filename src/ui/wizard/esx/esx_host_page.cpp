#include "ui/wizard/esx/esx_host_page.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "installer/framework/settings/esx_server_settings.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/text_measure.h"
#include "ui/wizard/accounts/error_line.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/progress/infinite_progress.h"
#include "vsphere/connection/vix_error_codes.h"

namespace OrvaInstaller {

namespace {

constexpr std::uint32_t kConnectingFirstImage = 1955;
constexpr std::uint32_t kConnectingFrames = 32;
constexpr std::uintptr_t kConnectingTimer = 1002;
constexpr std::uint32_t kConnectingFrameMs = 50;
constexpr float kEsxBoxPoints = 13;
constexpr float kConnectingPoints = 11;
constexpr float kFingerprintPoints = 9;
constexpr std::int32_t kStatusWidth = 512 - 2 * 24;

using WTLWidgets::ScreenX;
using WTLWidgets::ScreenY;

// "AA:BB:..." of 32 pairs as two lines of 16, so it is read whole.
std::wstring FingerprintLines(const std::wstring& fingerprint) {
  constexpr std::size_t kHalf = 16 * 3 - 1;
  if (fingerprint.size() != 2 * kHalf + 1 || fingerprint[kHalf] != L':') return fingerprint;
  return fingerprint.substr(0, kHalf) + L"\n" + fingerprint.substr(kHalf + 1);
}

}  // namespace

PageEsxHost::PageEsxHost(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic)
    : NavigationWizardPage(parent), logic_(std::move(logic)) {
  Frame().CreateHeader(Common::GetLocalizedString(Common::Msg::EsxPageTitle));
  WTLWidgets::ObjectVerticalPacker* content = Frame().GetContentArea();
  content->Show();
  auto* boxes = new WTLWidgets::ObjectVerticalPacker(content);
  boxes->SetPadding(ScreenX(24), ScreenX(216), ScreenY(24), 0);
  boxes->Show();
  const std::wstring font = GetFontFamilies().LightFontFamily;
  host_ = WidgetFactory::CreateHintEditBox(Common::GetLocalizedString(Common::Msg::EsxHostHint), boxes,
                                           kEsxHostControl, ScreenX(272), ScreenY(32), font, kEsxBoxPoints, false);
  boxes->AddSpacer(0, ScreenY(16), 0);
  user_ = WidgetFactory::CreateHintEditBox(Common::GetLocalizedString(Common::Msg::AccountChooserUserName), boxes,
                                           kUserNameControl, ScreenX(272), ScreenY(32), font, kEsxBoxPoints, false);
  boxes->AddSpacer(0, ScreenY(16), 0);
  password_ = WidgetFactory::CreateHintEditBox(Common::GetLocalizedString(Common::Msg::AccountChooserPassword), boxes,
                                               kPasswordControl, ScreenX(272), ScreenY(32), font, kEsxBoxPoints, true);
  Edits() = {{kEsxHostControl, host_}, {kUserNameControl, user_}, {kPasswordControl, password_}};
  auto* status = new WTLWidgets::ObjectVerticalPacker(content);
  status->SetPadding(ScreenX(24), ScreenX(24), ScreenY(16), 0);
  status->Show();
  errorLine_ = CreateErrorLine(status, kStatusWidth);
  auto* trustBox = new WTLWidgets::ObjectVerticalPacker(status);
  trustBox_ = trustBox;
  trustBox->AddSpacer(0, ScreenY(8), 0);
  fingerprintLine_ = WidgetFactory::CreateLabel(trustBox, L"");
  fingerprintLine_->SetWidth(ScreenX(kStatusWidth));
  fingerprintLine_->SetFixedWidth(ScreenX(kStatusWidth));
  fingerprintLine_->SetFontSize(kFingerprintPoints);
  WTLWidgets::Button* trustLink = WidgetFactory::CreateLinkButton(
      trustBox, Common::GetLocalizedString(Common::Msg::EsxTrustCertificate), kTrustEsxCertificateCommand);
  // As wide as its text: only the words are the link.
  const std::int32_t linkWidth = WTLWidgets::MeasureTextWidth(trustLink->GetFont(), trustLink->GetText());
  trustLink->SetWidth(linkWidth);
  trustLink->SetFixedWidth(linkWidth);
  trustLink->Show();
  trustBox->Hide();
  auto* progressRow = new WTLWidgets::ObjectHorizontalPacker(status);
  auto* animation =
      new InfiniteProgress(progressRow, kConnectingFirstImage, kConnectingFrames, kConnectingTimer, kConnectingFrameMs);
  animation->Show();
  progressRow->AddSpacer(ScreenX(16), 0, 0);
  WTLWidgets::Label* connecting =
      WidgetFactory::CreateLabel(progressRow, Common::GetLocalizedString(Common::Msg::EsxConnecting));
  connecting->SetFontSize(kConnectingPoints);
  const std::int32_t labelWidth = ScreenX(kStatusWidth - 16) - animation->GetAnimationWidth();
  connecting->SetWidth(labelWidth);
  connecting->SetFixedWidth(labelWidth);
  connecting->Show();
  progressRow->Hide();
  check_ = BackgroundCheck::WithBusyRow(
      *this, progressRow, [this](CheckOutcome outcome, const Common::Error& error) { OnCheckEnded(outcome, error); },
      kBackCommand);
  Frame().CreateIssuePanel(IssuePanel::Kind::kInformation, Common::GetLocalizedString(Common::Msg::EsxPageIssue));
  Frame().AddButton(kBackCommand, Common::GetLocalizedString(Common::Msg::WizardPageBack),
                    NavigationButtonStyle::kOrdinary);
  Frame().AddButton(kSettingsDoneCommand, Common::GetLocalizedString(Common::Msg::WizardPageDone),
                    NavigationButtonStyle::kDefault);
  Frame().CreateButtonBar();
}

void PageEsxHost::Show() {
  trusted_ = {};
  const std::shared_ptr<ESXServerSettings> settings = logic_->GetESXServerSettings();
  host_->SetEditText(settings->GetHost());
  user_->SetEditText(settings->GetUser());
  password_->SetEditText(settings->GetPassword());
  NavigationWizardPage::Show();
}

void PageEsxHost::Hide() {
  HideMessages();
  NavigationWizardPage::Hide();
}

void PageEsxHost::HideMessages() {
  errorLine_->Hide();
  trustBox_->Hide();
}

void PageEsxHost::UpdateDoneButton() {
  HideMessages();
  const bool complete =
      !host_->GetEditText().empty() && !user_->GetEditText().empty() && !password_->GetEditText().empty();
  Frame().SetButtonEnabled(kSettingsDoneCommand, complete);
}

bool PageEsxHost::OnCommand(std::uint32_t id, bool flag) {
  switch (id) {
    case kSettingsDoneCommand:
      // A second Done while one runs (Enter) starts nothing.
      if (!check_->IsRunning()) StartCheck();
      return true;
    case kTrustEsxCertificateCommand:
      trusted_ = {checked_.host, offeredFingerprint_};
      StartCheck();
      return true;
    case kBackCommand:
      // Back leaves at once; the cancelled log-in ends on its own.
      check_->Cancel();
      return NavigationWizardPage::OnCommand(id, flag);
    default:
      return NavigationWizardPage::OnCommand(id, flag);
  }
}

void PageEsxHost::StartCheck() {
  HideMessages();
  const std::wstring host = host_->GetEditText();
  checked_ = {host, user_->GetEditText(), password_->GetEditText(),
              host == trusted_.host ? trusted_.fingerprint : std::wstring()};
  const std::shared_ptr<ESXServerSettings> settings = logic_->GetESXServerSettings();
  check_->Start(checked_.trustedFingerprint.empty()
                    ? settings->CreateCheckOperation(checked_.host, checked_.user, checked_.password)
                    : settings->CreatePinnedCheckOperation(checked_.host, checked_.user, checked_.password,
                                                           checked_.trustedFingerprint));
}

void PageEsxHost::StoreServer() {
  const std::shared_ptr<ESXServerSettings> settings = logic_->GetESXServerSettings();
  if (checked_.trustedFingerprint.empty()) {
    settings->SetServer(checked_.host, checked_.user, checked_.password);
  } else {
    settings->SetPinnedServer(checked_.host, checked_.user, checked_.password, checked_.trustedFingerprint);
  }
}

void PageEsxHost::OnCheckEnded(CheckOutcome outcome, const Common::Error& error) {
  switch (outcome) {
    case CheckOutcome::kPassed:
      StoreServer();
      SendCommand(kSettingsAcceptedCommand, false);
      return;
    case CheckOutcome::kFailed:
      if (const Common::Error untrusted = error.FindByCode(VirtualWareRaw::kUntrustedCertificateErrorCode);
          untrusted.IsSet()) {
        OfferTrust(untrusted);
      } else {
        const Common::Error rejected = error.FindByCode(VirtualWareRaw::kInvalidLoginErrorCode);
        ShowErrorLine(errorLine_, rejected.IsEmpty() ? error.GetText() : rejected.GetText());
      }
      return;
    case CheckOutcome::kCancelled:
      // Left through Back: the page may show other texts by now.
      UpdateDoneButton();
      return;
  }
}

void PageEsxHost::OfferTrust(const Common::Error& untrusted) {
  const char* fingerprint = untrusted.GetNode()->type->GetTextParamA(untrusted.GetNode(), "fingerprint");
  offeredFingerprint_ = Common::Utf8ToWString(fingerprint ? fingerprint : "");
  fingerprintLine_->SetText(Common::Format(
      std::wstring(Common::GetLocalizedString(Common::Msg::EsxCertificateFingerprint)),
      FingerprintLines(offeredFingerprint_)));
  trustBox_->Show();
  ShowErrorLine(errorLine_, untrusted.GetText());
}

void PageEsxHost::OnShow() {
  UpdateDoneButton();
}

void PageEsxHost::OnEditChange(std::uint32_t) { UpdateDoneButton(); }

}  // namespace OrvaInstaller
