/*
 * Lets the user choose between the service accounts, a new account and a custom one, and stores
 * the choice in the component's unit. Show turns the stored account into a selected option and box
 * texts; from then on the widgets hold the state, and FollowOption derives the chooser's
 * visibility and the Done button from them after option commands and edits. Done reads the widgets
 * back, and only a custom account passes through CheckAccount before the store.
 */
#include "ui/wizard/accounts/logon_account_page.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "installer/domain/experts/component_expert.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/wizard/accounts/error_line.h"
#include "ui/wizard/accounts/logon_account_check.h"
#include "ui/wizard/frame/wizard_base.h"

namespace OrvaInstaller {

namespace {

using WTLWidgets::ScreenX;
using WTLWidgets::ScreenY;

}  // namespace

PageLogonAccount::PageLogonAccount(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic,
                                   std::shared_ptr<AdministratorRequiredCallback> query, std::wstring componentId)
    : NavigationWizardPage(parent),
      logic_(std::move(logic)),
      group_(std::make_shared<WTLWidgets::RadioButtonGroup>()),
      query_(std::move(query)),
      componentId_(std::move(componentId)) {
  Frame().CreateHeader(Common::GetLocalizedString(Common::Msg::LogonAccountPageTitle));
  WTLWidgets::ObjectVerticalPacker* content = Frame().GetContentArea();
  content->SetPadding(ScreenX(24), 0, ScreenY(24), 0);
  content->Show();
  // The three options join the same group, which Show relies on: it selects one of them and does
  // not clear the other two.
  serviceAccounts_ = WidgetFactory::CreateLabelledRadioButton(
      content, kServiceAccountOptionCommand, Common::GetLocalizedString(Common::Msg::LogonAccountUseServiceAccounts),
      L"", group_);
  content->AddSpacer(0, ScreenY(16), 0);
  newAccount_ = WidgetFactory::CreateLabelledRadioButton(
      content, kNewAccountOptionCommand, Common::GetLocalizedString(Common::Msg::LogonAccountCreateNew), L"", group_);
  content->AddSpacer(0, ScreenY(16), 0);
  customAccount_ = WidgetFactory::CreateLabelledRadioButton(
      content, kCustomAccountOptionCommand, Common::GetLocalizedString(Common::Msg::LogonAccountUseFollowing), L"",
      group_);
  for (WTLWidgets::LabelledRadioButton* option : {serviceAccounts_, newAccount_, customAccount_}) option->Show();
  content->AddSpacer(0, ScreenY(16), 0);
  // Unlike the options, the chooser is not shown here; FollowOption shows it only while the custom
  // option is checked.
  chooser_ = new PanelSelectUserAccount(content, 24, Edits());
  content->AddSpacer(0, ScreenY(8), 0);
  errorLine_ = CreateErrorLine(content, 512 - 4 * 24);
  Frame().CreateIssuePanel(IssuePanel::Kind::kInformation, Common::GetLocalizedString(Common::Msg::LogonAccountIssue));
  Frame().AddButton(kBackCommand, Common::GetLocalizedString(Common::Msg::WizardPageBack),
                    NavigationButtonStyle::kOrdinary);
  Frame().AddButton(kSettingsAcceptedCommand, Common::GetLocalizedString(Common::Msg::WizardPageDone),
                    NavigationButtonStyle::kDefault);
  Frame().CreateButtonBar();
}

void PageLogonAccount::Show() {
  bool system = false;
  bool created = false;
  Credentials credentials;
  const Common::Error missing = UseServiceAccount(*logic_, componentId_, [&](Account& account) {
    system = account.IsSystemAccount();
    created = account.IsNewAccount();
    if (!system && !created) credentials = account.GetCredentials();
  });
  if (system || created) {
    // Clears what an earlier visit may have left, so that switching to the custom option starts
    // with blank boxes.
    chooser_->SetUserName(L"");
    chooser_->SetPassword(L"");
    (system ? serviceAccounts_ : newAccount_)->Select();
  } else {
    // An account that failed to read before either flag was set lands here too, with empty
    // credentials, so the user can type one.
    customAccount_->Select();
    chooser_->SetUserName(credentials.login);
    chooser_->SetPassword(credentials.password);
    // An account that cannot be read is typed in anew, even for an installed
    // component: Done writes every setting it needs.
    bool installed = false;
    if (!missing.IsSet()) {
      const auto unit = logic_->GetSpecification()->Get(componentId_);
      // The installed state decides here, whereas the page for domain controllers fixes the name
      // by the planned upgrade action.
      installed = logic_->GetComponentExpert()->GetInstalledState(unit) == EnterpriseInstaller::kFeaturePresent;
    }
    // For an installed component this leaves only the password open: both other options are
    // disabled, the name is fixed and Browse is hidden. The calls pass the state both ways, so
    // they also undo a lock from an earlier Show.
    serviceAccounts_->SetEnabled(!installed);
    newAccount_->SetEnabled(!installed);
    chooser_->SetUserNameEditable(!installed);
    Frame().SetIssueText(Common::GetLocalizedString(installed ? Common::Msg::LogonAccountPasswordOnly
                                                              : Common::Msg::LogonAccountIssue));
  }
  // Comes after the selection and the texts, which it reads, and before the missing setting is
  // shown, because it hides the error line.
  FollowOption();
  if (missing.IsSet()) ShowErrorLine(errorLine_, missing.GetText());
  NavigationWizardPage::Show();
}

void PageLogonAccount::Hide() {
  errorLine_->Hide();
  NavigationWizardPage::Hide();
}

void PageLogonAccount::FollowOption() {
  chooser_->SetVisible(customAccount_->IsChecked());
  UpdateDoneButton();
}

void PageLogonAccount::UpdateDoneButton() {
  errorLine_->Hide();
  // Only the custom option depends on the boxes: a new account with both empty enables Done, a
  // custom name without a password does not.
  const bool enabled = !customAccount_->IsChecked() ||
                       (!chooser_->GetUserName().empty() && !chooser_->GetPassword().empty());
  Frame().SetButtonEnabled(kSettingsAcceptedCommand, enabled);
}

bool PageLogonAccount::OnCommand(std::uint32_t id, bool flag) {
  switch (id) {
    case kNewAccountOptionCommand:
    case kCustomAccountOptionCommand:
    case kServiceAccountOptionCommand:
      // The id is not passed on: FollowOption asks the custom button itself, so its check state
      // has to be up to date when the command arrives.
      FollowOption();
      return true;
    case kSettingsAcceptedCommand: {
      // Neither option has credentials to check, so text left in the hidden boxes is ignored. One
      // of the two is checked here, so `created` being false means the service accounts.
      if (newAccount_->IsChecked() || serviceAccounts_->IsChecked()) {
        const bool created = newAccount_->IsChecked();
        return !ChangeServiceAccount(*logic_, componentId_, errorLine_, [created](Account& account) {
          created ? account.SetNewAccount() : account.SetSystemAccount();
        });
      }
      const Credentials credentials{chooser_->GetUserName(), chooser_->GetPassword()};
      if (!CheckAccount(credentials)) return true;
      // False after a successful store lets Done go on; true keeps the page open with the reason
      // shown.
      return !ChangeServiceAccount(*logic_, componentId_, errorLine_,
                                   [&](Account& account) { account.SetCustomAccount(credentials); });
    }
    default:
      return NavigationWizardPage::OnCommand(id, flag);
  }
}

bool PageLogonAccount::CheckAccount(const Credentials& credentials) {
  const Common::Error error = CheckLogonAccount(*logic_, query_, componentId_, credentials);
  if (!error.IsSet()) return true;
  if (error.GetCode() == kServiceAccountCanceledCode) return false;
  ShowErrorLine(errorLine_, error.GetText());
  // Unlocks the name even where Show fixed it for an installed component, so that another account
  // can be entered. Edits do not lock it again; the next Show decides anew.
  if (error.GetCode() == kServiceAccountMissingCode) chooser_->SetUserNameEditable(true);
  return false;
}

void PageLogonAccount::OnShow() { FollowOption(); }

void PageLogonAccount::OnEditChange(std::uint32_t) { FollowOption(); }

}  // namespace OrvaInstaller
