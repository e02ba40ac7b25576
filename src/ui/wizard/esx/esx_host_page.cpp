#include "ui/wizard/esx/esx_host_page.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "installer/framework/settings/esx_server_settings.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/wizard/accounts/error_line.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/progress/infinite_progress.h"

namespace OrvaInstaller {

namespace {

// The vSphere layer's code for a host that refused the user name or password.
constexpr std::uint32_t kEsxInvalidLoginCode = 0x53012B;
constexpr std::uint32_t kConnectingFirstImage = 1955;
constexpr std::uint32_t kConnectingFrames = 32;
constexpr std::uintptr_t kConnectingTimer = 1002;
constexpr std::uint32_t kConnectingFrameMs = 50;
constexpr float kEsxBoxPoints = 13;
constexpr float kConnectingPoints = 11;

using WTLWidgets::ScreenX;
using WTLWidgets::ScreenY;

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
  errorLine_ = CreateErrorLine(status, 512 - 2 * 24);
  auto* progressRow = new WTLWidgets::ObjectHorizontalPacker(status);
  auto* animation =
      new InfiniteProgress(progressRow, kConnectingFirstImage, kConnectingFrames, kConnectingTimer, kConnectingFrameMs);
  animation->Show();
  progressRow->AddSpacer(ScreenX(16), 0, 0);
  WTLWidgets::Label* connecting =
      WidgetFactory::CreateLabel(progressRow, Common::GetLocalizedString(Common::Msg::EsxConnecting));
  connecting->SetFontSize(kConnectingPoints);
  const std::int32_t labelWidth = ScreenX(512 - 2 * 24 - 16) - animation->GetAnimationWidth();
  connecting->SetWidth(labelWidth);
  connecting->SetFixedWidth(labelWidth);
  connecting->Show();
  progressRow->Hide();
  check_ = BackgroundCheck::WithBusyRow(*this, progressRow, [this](CheckOutcome outcome, const Common::Error& error) {
    OnCheckEnded(outcome, error);
  });
  Frame().CreateIssuePanel(IssuePanel::Kind::kInformation, Common::GetLocalizedString(Common::Msg::EsxPageIssue));
  Frame().AddButton(kBackCommand, Common::GetLocalizedString(Common::Msg::WizardPageBack),
                    NavigationButtonStyle::kOrdinary);
  Frame().AddButton(kSettingsDoneCommand, Common::GetLocalizedString(Common::Msg::WizardPageDone),
                    NavigationButtonStyle::kDefault);
  Frame().CreateButtonBar();
}

void PageEsxHost::Show() {
  const std::shared_ptr<ESXServerSettings> settings = logic_->GetESXServerSettings();
  host_->SetEditText(settings->GetHost());
  user_->SetEditText(settings->GetUser());
  password_->SetEditText(settings->GetPassword());
  NavigationWizardPage::Show();
}

void PageEsxHost::Hide() {
  errorLine_->Hide();
  NavigationWizardPage::Hide();
}

void PageEsxHost::UpdateDoneButton() {
  errorLine_->Hide();
  const bool complete =
      !host_->GetEditText().empty() && !user_->GetEditText().empty() && !password_->GetEditText().empty();
  Frame().SetButtonEnabled(kSettingsDoneCommand, complete);
}

bool PageEsxHost::OnCommand(std::uint32_t id, bool flag) {
  if (id != kSettingsDoneCommand) return NavigationWizardPage::OnCommand(id, flag);
  // A second Done while one runs (Enter) starts nothing.
  if (!check_->IsRunning()) StartCheck();
  return true;
}

void PageEsxHost::StartCheck() {
  errorLine_->Hide();
  check_->Start(logic_->GetESXServerSettings()->CreateCheckOperation(host_->GetEditText(), user_->GetEditText(),
                                                                     password_->GetEditText()));
}

// The check cannot be cancelled from the page; a cancelled batch only returns
// the page to idle.
void PageEsxHost::OnCheckEnded(CheckOutcome outcome, const Common::Error& error) {
  if (outcome == CheckOutcome::kPassed) {
    logic_->GetESXServerSettings()->SetServer(host_->GetEditText(), user_->GetEditText(), password_->GetEditText());
    SendCommand(kSettingsAcceptedCommand, false);
  } else if (outcome == CheckOutcome::kFailed) {
    const Common::Error rejected = error.FindByCode(kEsxInvalidLoginCode);
    ShowErrorLine(errorLine_, rejected.IsEmpty() ? error.GetText() : rejected.GetText());
  }
}

void PageEsxHost::OnShow() {
  UpdateDoneButton();
}

void PageEsxHost::OnEditChange(std::uint32_t) { UpdateDoneButton(); }

}  // namespace OrvaInstaller
