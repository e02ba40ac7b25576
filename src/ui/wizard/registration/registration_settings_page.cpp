/*
 * Lets the user choose how the installation registers, with one row of boxes for each choice
 * except skipping. Show loads the boxes from the current management and keeps a snapshot;
 * SelectMode switches the visible row, and each edit recomputes whether Done is enabled. Submit
 * writes the chosen values back into the management before the check runs, because the check is
 * given the managements and not the texts. The page is left by the accepted command after a passed
 * check, or at once in MST mode, while Back puts the snapshot back.
 */
#include "ui/wizard/registration/registration_settings_page.h"

#include "cloud/registration_check/check_cloud_registration_operation.h"
#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/strings/text_conversion.h"
#include "installer/framework/accounts/service_credentials_check.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/wizard/accounts/error_line.h"
#include "ui/wizard/frame/wizard_base.h"

namespace OrvaInstaller {

namespace {

// Typed as both user name and password, it shows the server address boxes for
// support engineers. It guards nothing: the address can be given on the
// command line too, and the code itself is never sent anywhere.
constexpr wchar_t kServiceAccessCode[] = L"svcaddr";
constexpr std::uint32_t kRegistrationSeparatorColour = 0xFFB3C4DE;
constexpr float kRegistrationBoxPoints = 13;

using WTLWidgets::ScreenX;
using WTLWidgets::ScreenY;

// The management takes addresses and the token as UTF-8, while the edit boxes work with wide
// strings. Login and password are wide on both sides and need no conversion.
std::wstring Wide(const std::string& text) { return Common::Utf8ToWString(text); }
std::string Narrow(const std::wstring& text) { return Common::WideToUtf8String(text); }

}  // namespace

PageRegistrationSettings::PageRegistrationSettings(WTLWidgets::Object* parent, InstallerLogicPtr logic,
                                                   std::shared_ptr<CloudVeskManagements> managements,
                                                   std::shared_ptr<CmdLogic> options, CaBundleSource caBundle)
    : NavigationWizardPage(parent),
      logic_(std::move(logic)),
      managements_(std::move(managements)),
      options_(std::move(options)),
      caBundle_(std::move(caBundle)),
      group_(std::make_shared<WTLWidgets::RadioButtonGroup>()) {
  progress_ = new PageInfiniteProgress(parent, Common::GetLocalizedString(Common::Msg::RegistrationConnecting),
                                       PageInfiniteProgress::CloseButton::kLive);
  progress_->Hide();
  check_ = BackgroundCheck::WithStandIn(*this, progress_, [this](CheckOutcome outcome, const Common::Error& error) {
    OnCheckEnded(outcome, error);
  });
  Frame().CreateHeader(Common::GetLocalizedString(Common::Msg::RegistrationPageTitle));
  WTLWidgets::ObjectVerticalPacker* content = Frame().GetContentArea();
  content->SetPadding(ScreenX(24), ScreenX(24), ScreenY(8), 0);
  content->Show();
  WidgetFactory::CreateLabel(content, Common::GetLocalizedString(Common::Msg::RegistrationPrompt))->Show();
  content->AddSpacer(0, ScreenY(8), 0);
  // All four options join group_, and each sends its own command, which OnCommand turns into a
  // SelectMode call.
  const auto addOption = [&](std::uint32_t command, Common::MessageKey caption) {
    WTLWidgets::LabelledRadioButton* option =
        WidgetFactory::CreateLabelledRadioButton(content, command, Common::GetLocalizedString(caption), L"", group_);
    option->SetPadding(0, 0, 0, ScreenY(8));
    option->Show();
    return option;
  };
  console_ = addOption(kRegistrationConsoleCommand, Common::Msg::RegistrationByConsole);
  credentials_ = addOption(kRegistrationCredentialsCommand, Common::Msg::RegistrationByCredentials);
  token_ = addOption(kRegistrationTokenCommand, Common::Msg::RegistrationByToken);
  skip_ = addOption(kRegistrationSkipCommand, Common::Msg::RegistrationSkip);
  content->AddSpacer(0, ScreenY(8), 0);
  // As wide as the error line created below, 464 units before scaling.
  WidgetFactory::CreateFiller(content, ScreenX(464), ScreenY(2), kRegistrationSeparatorColour)->Show();
  content->AddSpacer(0, ScreenY(16), 0);
  consoleRow_ = new WTLWidgets::ObjectVerticalPacker(content);
  AddBox(consoleRow_, kRegistrationConsoleAddressControl, Common::Msg::RegistrationAddressHint, 272, false);
  credentialsRow_ = new WTLWidgets::ObjectVerticalPacker(content);
  AddBox(credentialsRow_, kRegistrationAddressControl, Common::Msg::RegistrationAddressHint, 272, false);
  AddBox(credentialsRow_, kUserNameControl, Common::Msg::AccountChooserUserName, 208, false);
  AddBox(credentialsRow_, kPasswordControl, Common::Msg::AccountChooserPassword, 208, true);
  tokenRow_ = new WTLWidgets::ObjectVerticalPacker(content);
  AddBox(tokenRow_, kRegistrationTokenAddressControl, Common::Msg::RegistrationAddressHint, 272, false);
  AddBox(tokenRow_, kRegistrationTokenControl, Common::Msg::RegistrationTokenHint, 208, false);
  // No row shows until SelectMode picks one, so at most one of them is visible at a time.
  for (WTLWidgets::Object* row : {consoleRow_, credentialsRow_, tokenRow_}) row->Hide();
  errorLabel_ = CreateErrorLine(content, 464);
  Frame().CreateIssuePanel(IssuePanel::Kind::kInformation, L"");
  Frame().AddButton(kBackCommand, Common::GetLocalizedString(Common::Msg::WizardPageBack),
                    NavigationButtonStyle::kOrdinary);
  Frame().AddButton(kSettingsDoneCommand, Common::GetLocalizedString(Common::Msg::WizardPageDone),
                    NavigationButtonStyle::kDefault);
  Frame().CreateButtonBar();
}

// Adds an edit box to a row and registers it in Edits() under its control id, the key by which the
// rest of the page finds it. The row must be a PageObjectPacker, since the cast is not checked.
WTLWidgets::HintEditBoxWidget* PageRegistrationSettings::AddBox(WTLWidgets::Object* row, std::uint32_t controlId,
                                                                Common::MessageKey hint, std::int32_t width,
                                                                bool password) {
  // The gap goes in only when the row already has a child, so the credentials row with three boxes
  // gets two gaps and none at the top.
  if (!row->GetChildren().empty()) static_cast<WTLWidgets::PageObjectPacker*>(row)->AddSpacer(0, ScreenY(8), 0);
  WTLWidgets::HintEditBoxWidget* box = WidgetFactory::CreateHintEditBox(
      Common::GetLocalizedString(hint), row, controlId, ScreenX(width), ScreenY(32),
      GetFontFamilies().LightFontFamily, kRegistrationBoxPoints, password);
  Edits()[controlId] = box;
  return box;
}

// Looked up on each call and not kept, so the page works with whichever management is current for
// the logic at that moment.
std::shared_ptr<CloudVeskManagement> PageRegistrationSettings::Management() const {
  return managements_->Current(*logic_);
}

// Reloads everything from the management, so text typed on an earlier visit but not stored there
// is replaced. The boxes are filled before SelectMode, because that call ends up testing their
// texts for the Done button.
void PageRegistrationSettings::Show() {
  const std::shared_ptr<CloudVeskManagement> management = Management();
  const bool transform = logic_->IsMstMode();
  skip_->SetVisible(transform);
  const std::wstring dcAddress = Wide(management->GetDcAddress());
  // The console option needs a known DC address or an opened service mode, and is not offered in
  // MST mode. With an empty address on a normal run, only credentials and token are left to
  // choose.
  console_->SetVisible(!transform && (!dcAddress.empty() || serviceModeOpen_));
  const Credentials credentials = management->GetCredentials();
  // The console and token rows show the same DC address; the credentials row has a separate
  // address of its own.
  Edits()[kRegistrationConsoleAddressControl]->SetEditText(dcAddress);
  Edits()[kRegistrationTokenAddressControl]->SetEditText(dcAddress);
  Edits()[kRegistrationAddressControl]->SetEditText(Wide(management->GetAddress()));
  Edits()[kUserNameControl]->SetEditText(credentials.login);
  Edits()[kPasswordControl]->SetEditText(credentials.password);
  Edits()[kRegistrationTokenControl]->SetEditText(Wide(management->GetRegToken()));
  // Hiding a box does not clear it: an address filled in above still counts for Done and is still
  // written back by Submit.
  for (std::uint32_t id : {kRegistrationConsoleAddressControl, kRegistrationAddressControl,
                           kRegistrationTokenAddressControl}) {
    Edits()[id]->Hide();
  }
  SelectMode(management->GetMode());
  // Taken before anything on the page can change the management. RestoreSavedSettings relies on
  // it, so a setting that Submit learns to write must be added here and there.
  saved_ = {management->GetMode(), management->GetAddress(), management->GetDcAddress(), credentials,
            management->GetRegToken(), management->GetValidationError()};
  progress_->Hide();
  NavigationWizardPage::Show();
}

// Makes one mode the visible choice without storing it; the management changes only in Submit. The
// changes are made with updates suspended and the layout is redone once at the end.
void PageRegistrationSettings::SelectMode(std::int32_t mode) {
  SuspendUpdates(true);
  errorLabel_->Hide();
  for (WTLWidgets::Object* row : {consoleRow_, credentialsRow_, tokenRow_}) row->Hide();
  // The row is null for skipping, which has no boxes to show.
  const auto choose = [&](WTLWidgets::LabelledRadioButton* option, WTLWidgets::Object* row, Common::MessageKey text) {
    if (row) row->Show();
    option->Select();
    Frame().SetIssueText(Common::GetLocalizedString(text));
  };
  switch (mode) {
    case kRegistrationSkip:
      choose(skip_, nullptr, Common::Msg::RegistrationSkipDescription);
      break;
    case kRegistrationByCredentials:
      choose(credentials_, credentialsRow_, Common::Msg::RegistrationByCredentialsDescription);
      break;
    case kRegistrationByToken:
      choose(token_, tokenRow_, Common::Msg::RegistrationByTokenDescription);
      break;
    case kRegistrationDeviceFlow:
      choose(console_, consoleRow_, Common::Msg::RegistrationByConsoleDescription);
      break;
    default:
      // A mode that matches no option leaves all four unticked and every row hidden, so Done stays
      // disabled until the user chooses.
      for (WTLWidgets::LabelledRadioButton* option : {console_, credentials_, token_, skip_}) option->SetChecked(false);
      break;
  }
  // Has to follow the selection, since it reads which option is ticked.
  UpdateDoneButton();
  SuspendUpdates(false);
  Relayout();
}

// Uses at(), so an id that AddBox never registered throws and does not add a null entry. Only
// emptiness is tested: a single blank counts as filled.
bool PageRegistrationSettings::Filled(std::uint32_t controlId) const {
  return !Edits().at(controlId)->GetEditText().empty();
}

// Only the boxes of the ticked option matter. With the token option ticked, an address and an
// empty token keep Done disabled, even if the credentials row is complete; skipping needs no text
// at all.
void PageRegistrationSettings::UpdateDoneButton() {
  const bool enabled =
      (console_->IsChecked() && Filled(kRegistrationConsoleAddressControl)) ||
      (credentials_->IsChecked() && Filled(kRegistrationAddressControl) && Filled(kUserNameControl) &&
       Filled(kPasswordControl)) ||
      (token_->IsChecked() && Filled(kRegistrationTokenAddressControl) && Filled(kRegistrationTokenControl)) ||
      skip_->IsChecked();
  Frame().SetButtonEnabled(kSettingsDoneCommand, enabled);
}

bool PageRegistrationSettings::OnCommand(std::uint32_t id, bool flag) {
  switch (id) {
    case kRegistrationSkipCommand:
      SelectMode(kRegistrationSkip);
      return true;
    case kRegistrationCredentialsCommand:
      SelectMode(kRegistrationByCredentials);
      return true;
    case kRegistrationTokenCommand:
      SelectMode(kRegistrationByToken);
      return true;
    case kRegistrationConsoleCommand:
      SelectMode(kRegistrationDeviceFlow);
      return true;
    case kSettingsDoneCommand:
      // A second Done during a running check is ignored but still reported as handled.
      if (!check_->IsRunning()) Submit();
      return true;
    case kBackCommand:
      // Undoes what an earlier Submit wrote, then returns false, so the command counts as
      // unhandled and Back can still be acted on elsewhere.
      RestoreSavedSettings();
      return false;
    default:
      return NavigationWizardPage::OnCommand(id, flag);
  }
}

// Stores the choice and then either accepts it or starts the check. The values stay stored when
// the check fails, so that the next attempt simply overwrites them; only Back reverts them.
void PageRegistrationSettings::Submit() {
  const std::wstring login = Edits()[kUserNameControl]->GetEditText();
  const std::wstring password = Edits()[kPasswordControl]->GetEditText();
  // Tested ahead of the options, so the code is neither stored nor checked as credentials. Once
  // the mode is open, the same text is treated as an ordinary login and password.
  if (!serviceModeOpen_ && login == kServiceAccessCode && password == kServiceAccessCode) {
    OpenServiceMode();
    return;
  }
  const std::shared_ptr<CloudVeskManagement> management = Management();
  // Only the values of the ticked option are written. Choosing the token, for example, leaves the
  // stored login, password and credentials address untouched.
  if (console_->IsChecked()) {
    management->SetMode(kRegistrationDeviceFlow);
    management->SetDcAddress(Narrow(Edits()[kRegistrationConsoleAddressControl]->GetEditText()));
  } else if (credentials_->IsChecked()) {
    management->SetMode(kRegistrationByCredentials);
    management->SetAddress(Narrow(Edits()[kRegistrationAddressControl]->GetEditText()));
    management->SetCredentials({login, password});
  } else if (token_->IsChecked()) {
    management->SetMode(kRegistrationByToken);
    management->SetDcAddress(Narrow(Edits()[kRegistrationTokenAddressControl]->GetEditText()));
    management->SetRegToken(Narrow(Edits()[kRegistrationTokenControl]->GetEditText()));
  } else if (skip_->IsChecked()) {
    management->SetMode(kRegistrationSkip);
  }
  // In MST mode no registration check runs; the choice is accepted as typed.
  if (logic_->IsMstMode()) {
    SendCommand(kSettingsAcceptedCommand, false);
    return;
  }
  // Each attempt gets a new operation, and the outcome arrives in OnCheckEnded.
  check_->Start(std::make_shared<CheckCloudRegistrationOperation>(logic_, managements_, options_, true, caBundle_));
}

// Shows the address boxes in all three rows, including the two that are hidden at the moment, so
// they are there when the user switches the option.
void PageRegistrationSettings::OpenServiceMode() {
  serviceModeOpen_ = true;
  // Both boxes held the code, not an account, so they are emptied for real input.
  Edits()[kUserNameControl]->SetEditText(L"");
  Edits()[kPasswordControl]->SetEditText(L"");
  // Show keeps the console option out of MST mode, and opening the service mode does not change
  // that.
  if (!logic_->IsMstMode()) console_->Show();
  for (std::uint32_t id : {kRegistrationConsoleAddressControl, kRegistrationAddressControl,
                           kRegistrationTokenAddressControl}) {
    Edits()[id]->Show();
  }
  // With login and password now empty, the credentials option is no longer complete, so Done has
  // to be worked out again.
  UpdateDoneButton();
  Relayout();
}

// Writes back every stored value whatever option was ticked, because several Submits with
// different options may have changed different ones. The validation error returns to what it was
// when the page was shown.
void PageRegistrationSettings::RestoreSavedSettings() {
  const std::shared_ptr<CloudVeskManagement> management = Management();
  management->SetMode(saved_.mode);
  management->SetAddress(saved_.address);
  management->SetDcAddress(saved_.dcAddress);
  management->SetCredentials(saved_.credentials);
  management->SetRegToken(saved_.token);
  management->SetValidationError(saved_.validationError);
}

// Only a passed check goes on; a cancellation shows nothing.
void PageRegistrationSettings::OnCheckEnded(CheckOutcome outcome, const Common::Error& error) {
  if (outcome == CheckOutcome::kPassed) {
    // Removes the message of an earlier failed attempt before the wizard moves on.
    errorLabel_->Hide();
    SendCommand(kSettingsAcceptedCommand, false);
    return;
  }
  // A cancellation can also arrive as a failure with this code, so the outcome alone is not enough
  // to decide whether to show the error.
  if (outcome == CheckOutcome::kFailed && error.GetCode() != kServiceAccountCanceledCode) {
    ShowErrorLine(errorLabel_, error.GetText());
  }
  // Reached after a failure or a cancellation; the boxes keep their texts, so a complete choice
  // can be submitted again.
  UpdateDoneButton();
}

void PageRegistrationSettings::OnShow() {
  UpdateDoneButton();
}

// Which box changed does not matter, as the condition for Done is evaluated as a whole.
void PageRegistrationSettings::OnEditChange(std::uint32_t) { UpdateDoneButton(); }

}  // namespace OrvaInstaller
