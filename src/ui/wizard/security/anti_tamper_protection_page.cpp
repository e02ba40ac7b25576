#include "ui/wizard/security/anti_tamper_protection_page.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/strings/format.h"
#include "installer/framework/registration/anti_tamper_protection_management.h"
#include "platform/window/message_loop.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/wizard/accounts/error_line.h"
#include "ui/wizard/frame/wizard_base.h"

namespace OrvaInstaller {

namespace {

constexpr float kAntiTamperPasswordPoints = 13;
constexpr std::uintptr_t kAntiTamperProgressTimer = 1002;
constexpr wchar_t kAntiTamperTopic[] = L"59003";

using WTLWidgets::ScreenX;
using WTLWidgets::ScreenY;

std::wstring AntiTamperIssueText() {
  using Common::GetLocalizedString;
  const std::wstring address =
      Common::Format(GetLocalizedString(Common::Msg::PresetHelpLinkPattern), std::wstring(kAntiTamperTopic));
  return Common::Format(GetLocalizedString(Common::Msg::AntiTamperPageIssue), address);
}

}  // namespace

PageAntiTamperProtection::PageAntiTamperProtection(WTLWidgets::Object* parent,
                                                   std::shared_ptr<InstallerLogicBase> logic,
                                                   ProtectionClientFactory clients)
    : NavigationWizardPage(parent), logic_(std::move(logic)), clients_(std::move(clients)) {
  debugName_ = L"::PageAntiTamperProtection";
  using Common::GetLocalizedString;
  const std::int32_t width = ScreenX(512 - 2 * 24);
  Frame().CreateHeader(GetLocalizedString(Common::Msg::AntiTamperPageTitle));
  WTLWidgets::ObjectVerticalPacker* content = Frame().GetContentArea();
  content->Show();

  auto* intro = new WTLWidgets::ObjectVerticalPacker(content);
  intro->SetPadding(ScreenX(24), ScreenX(24), ScreenY(24), 0);
  intro->Show();
  WTLWidgets::ObjectCStaticEx* text = WidgetFactory::CreateStaticText(intro, width, 0);
  text->SetWidth(width);
  text->SetFixedWidth(width);
  text->SetText(GetLocalizedString(Common::Msg::AntiTamperPageText));
  text->Show();

  auto* box = new WTLWidgets::ObjectVerticalPacker(content);
  box->SetPadding(ScreenX(24), 0, ScreenY(16), 0);
  box->Show();
  password_ = WidgetFactory::CreateHintEditBox(GetLocalizedString(Common::Msg::SecurityPasswordHint), box,
                                               kPasswordControl, ScreenX(272), ScreenY(32),
                                               GetFontFamilies().LightFontFamily, kAntiTamperPasswordPoints, true);
  Edits()[kPasswordControl] = password_;

  auto* status = new WTLWidgets::ObjectVerticalPacker(content);
  status->SetPadding(ScreenX(24), ScreenX(24), ScreenY(16), 0);
  status->Show();
  errorLine_ = CreateErrorLine(status, 512 - 2 * 24);
  connecting_ = new ConnectingRow(status, kAntiTamperProgressTimer, width / 2);
  check_ = BackgroundCheck::WithBusyRow(*this, connecting_, [this](CheckOutcome outcome, const Common::Error& error) {
    OnCheckEnded(outcome, error);
  });

  Frame().CreateIssuePanel(IssuePanel::Kind::kInformation, AntiTamperIssueText());
  Frame().AddButton(kBackCommand, GetLocalizedString(Common::Msg::WizardPageBack), NavigationButtonStyle::kOrdinary);
  Frame().AddButton(kSettingsDoneCommand, GetLocalizedString(Common::Msg::AntiTamperPageNext),
                    NavigationButtonStyle::kDefault);
  Frame().CreateButtonBar();
  Frame().SetButtonsEnabled(true);
}

void PageAntiTamperProtection::Show() {
  const std::shared_ptr<AntiTamperProtectionManagement> management = logic_->GetAntiTamperProtectionManagement();
  password_->SetEditText(management->GetPassword());
  if (password_->GetControlWindow()) Platform::SetFocus(password_->GetControlWindow());
  snapshot_ = {management->GetPassword(), management->GetCheckError()};
  NavigationWizardPage::Show();
}

void PageAntiTamperProtection::Hide() {
  errorLine_->Hide();
  NavigationWizardPage::Hide();
}

void PageAntiTamperProtection::UpdateNextButton() {
  Frame().SetButtonEnabled(kSettingsDoneCommand, !password_->GetEditText().empty());
}

bool PageAntiTamperProtection::OnCommand(std::uint32_t id, bool flag) {
  switch (id) {
    case kSettingsDoneCommand: {
      // Enter reaches here even while Next is disabled or a check runs.
      if (check_->IsRunning() || !Frame().GetButton(kSettingsDoneCommand)->IsEnabled()) return true;
      const std::shared_ptr<AntiTamperProtectionManagement> management = logic_->GetAntiTamperProtectionManagement();
      management->SetPassword(password_->GetEditText());
      management->SetCheckError(Common::Error());
      StartCheck();
      return true;
    }
    case kBackCommand: {
      const std::shared_ptr<AntiTamperProtectionManagement> management = logic_->GetAntiTamperProtectionManagement();
      management->SetPassword(snapshot_.password);
      management->SetCheckError(snapshot_.checkError);
      return false;
    }
    default:
      return NavigationWizardPage::OnCommand(id, flag);
  }
}

void PageAntiTamperProtection::StartCheck() {
  errorLine_->Hide();
  check_->Start(
      std::make_shared<CheckAntiTamperProtectionOperation>(logic_->GetAntiTamperProtectionManagement(), true, clients_));
}

// Nothing cancels the check from the page; should its batch be cancelled,
// the page must not stay locked.
void PageAntiTamperProtection::OnCheckEnded(CheckOutcome outcome, const Common::Error& error) {
  UpdateNextButton();
  if (outcome == CheckOutcome::kPassed) {
    logic_->GetAntiTamperProtectionManagement()->SetPassword(password_->GetEditText());
    SendCommand(kAntiTamperAcceptedCommand, false);
  } else if (outcome == CheckOutcome::kFailed && !error.IsEmpty()) {
    ShowErrorLine(errorLine_, error.GetText());
  }
}

void PageAntiTamperProtection::OnShow() {
  errorLine_->Hide();
  UpdateNextButton();
}

void PageAntiTamperProtection::OnEditChange(std::uint32_t id) {
  if (id != kPasswordControl) return;
  errorLine_->Hide();
  // The check's own outcome enables the bar again.
  if (!check_->IsRunning()) UpdateNextButton();
  Relayout();
}

}  // namespace OrvaInstaller
