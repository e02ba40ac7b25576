/*
 * Builds and drives a wizard page that takes an existing account for a component's services. The
 * constructor lays out the widgets once; each Show picks the warning and refills the chooser from
 * the component's unit, edits re-evaluate Done, and Done checks the typed account before storing
 * it. These paths share one error line, which UpdateDoneButton hides, so a reason has to be shown
 * after that call.
 */
#include "ui/wizard/accounts/logon_account_dc_page.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "installer/domain/experts/component_expert.h"
#include "ui/widgets/dpi.h"
#include "ui/wizard/accounts/error_line.h"
#include "ui/wizard/accounts/logon_account_check.h"
#include "ui/wizard/frame/wizard_base.h"

namespace OrvaInstaller {

namespace {

using WTLWidgets::ScreenX;
using WTLWidgets::ScreenY;

}  // namespace

std::wstring ChooseLogonAccountWarning(MachineType& machine, bool upgrade) {
  // An upgrade is answered before the machine is asked anything, so a domain controller gets the
  // password text too.
  if (upgrade) return Common::GetLocalizedString(Common::Msg::LogonAccountPasswordOnly);
  if (machine.IsReadOnlyDomainController()) return Common::GetLocalizedString(Common::Msg::LogonAccountReadOnlyDc);
  const bool controller = machine.IsDomainController();
  const bool clusterNode = machine.IsHyperVClusterNode();
  // The pair has to be tested before either fact alone: a controller that is also a cluster node
  // would otherwise stop at the plain controller text below.
  if (controller && clusterNode) return Common::GetLocalizedString(Common::Msg::LogonAccountDcClusterNode);
  if (controller) return Common::GetLocalizedString(Common::Msg::LogonAccountDc);
  if (clusterNode) return Common::GetLocalizedString(Common::Msg::LogonAccountClusterNode);
  if (machine.IsDomainMember()) return Common::GetLocalizedString(Common::Msg::LogonAccountDomainMember);
  return L"";
}

PageLogonAccountDC::PageLogonAccountDC(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic,
                                       std::shared_ptr<AdministratorRequiredCallback> query, std::wstring componentId)
    : NavigationWizardPage(parent),
      logic_(std::move(logic)),
      query_(std::move(query)),
      componentId_(std::move(componentId)) {
  Frame().CreateHeader(Common::GetLocalizedString(Common::Msg::LogonAccountDcTitle));
  WTLWidgets::ObjectVerticalPacker* content = Frame().GetContentArea();
  content->Show();
  // Only a starting text; Show replaces it with the one that fits the machine and the action.
  warning_ = new IssuePanel(content, Common::GetLocalizedString(Common::Msg::LogonAccountDc),
                            IssuePanel::Kind::kWarning, ScreenX(512));
  warning_->Show();
  auto* column = new WTLWidgets::ObjectVerticalPacker(content);
  column->SetPadding(ScreenX(40), 0, ScreenY(24), 0);
  column->Show();
  chooser_ = new PanelSelectUserAccount(column, 24, Edits());
  chooser_->Show();
  column->AddSpacer(0, ScreenY(8), 0);
  errorLine_ = CreateErrorLine(column, 512 - 4 * 24);
  Frame().AddButton(kBackCommand, Common::GetLocalizedString(Common::Msg::WizardPageBack),
                    NavigationButtonStyle::kOrdinary);
  Frame().AddButton(kSettingsAcceptedCommand, Common::GetLocalizedString(Common::Msg::WizardPageDone),
                    NavigationButtonStyle::kDefault);
  Frame().CreateButtonBar();
}

void PageLogonAccountDC::Show() {
  const auto unit = logic_->GetSpecification()->Get(componentId_);
  const bool upgrade = logic_->GetComponentExpert()->GetAction(unit) == EnterpriseInstaller::kActionUpgrade;
  warning_->SetText(ChooseLogonAccountWarning(*logic_->GetMachineType(), upgrade));
  // Both start out empty, so a system or new account, or one whose credentials cannot be read,
  // leaves the boxes blank below.
  bool existing = false;
  Credentials credentials;
  const Common::Error missing = UseServiceAccount(*logic_, componentId_, [&](Account& account) {
    existing = !account.IsSystemAccount() && !account.IsNewAccount();
    if (existing) credentials = account.GetCredentials();
  });
  // An existing account is needed here, so nothing else is offered; one
  // that cannot be read is typed in anew.
  chooser_->SetUserName(credentials.login);
  chooser_->SetPassword(credentials.password);
  // For a readable existing account an upgrade gives false || !true, which fixes the name. A
  // missing setting gives true even for an upgrade, since there is no stored name to keep.
  if (existing || missing.IsSet()) chooser_->SetUserNameEditable(missing.IsSet() || !upgrade);
  // Has to run before the missing setting is shown, because it hides the error line.
  UpdateDoneButton();
  if (missing.IsSet()) ShowErrorLine(errorLine_, missing.GetText());
  NavigationWizardPage::Show();
}

void PageLogonAccountDC::Hide() {
  errorLine_->Hide();
  NavigationWizardPage::Hide();
}

void PageLogonAccountDC::UpdateDoneButton() {
  errorLine_->Hide();
  // A name with an empty password keeps Done disabled, so an account without a password cannot be
  // entered here.
  Frame().SetButtonEnabled(kSettingsAcceptedCommand,
                           !chooser_->GetUserName().empty() && !chooser_->GetPassword().empty());
}

bool PageLogonAccountDC::OnCommand(std::uint32_t id, bool flag) {
  if (id != kSettingsAcceptedCommand) return NavigationWizardPage::OnCommand(id, flag);
  // Read once, so the pair that passes the check is also the pair that gets stored.
  const Credentials credentials{chooser_->GetUserName(), chooser_->GetPassword()};
  if (!CheckAccount(credentials)) return true;
  // The negation turns a successful store into false, which lets Done go on to the wizard; a
  // failed one gives true and the page stays.
  return !ChangeServiceAccount(*logic_, componentId_, errorLine_,
                               [&](Account& account) { account.SetCustomAccount(credentials); });
}

bool PageLogonAccountDC::CheckAccount(const Credentials& credentials) {
  const Common::Error error = CheckLogonAccount(*logic_, query_, componentId_, credentials);
  if (!error.IsSet()) return true;
  if (error.GetCode() != kServiceAccountCanceledCode) ShowErrorLine(errorLine_, error.GetText());
  return false;
}

void PageLogonAccountDC::OnShow() { UpdateDoneButton(); }

void PageLogonAccountDC::OnEditChange(std::uint32_t) { UpdateDoneButton(); }

}  // namespace OrvaInstaller
