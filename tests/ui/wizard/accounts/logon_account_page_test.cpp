// The service logon account page over the sample set's "agentCore" on a fresh
// machine with accounts of every kind, driven by clicks and typing; the
// administrator question is the wizard's own dialog, answered on its UI
// thread.

#include "ui/wizard/accounts/logon_account_page.h"

#include <gtest/gtest.h>

#include <future>

#include "installer/domain/experts/component_expert.h"
#include "installer/framework/accounts/account_management.h"
#include "installer/framework/accounts/select_users.h"
#include "installer/framework/logic/mst_mode_scope.h"
#include "platform/security/accounts.h"
#include "support/log_capture.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/messages/administrator_required_query.h"
#include "ui/wizard/support/dialog_ui_thread.h"
#include "ui/wizard/support/sample_logic.h"
#include "ui/wizard/support/settings_page_host.h"

namespace OrvaInstaller {
namespace {

using SettingsTest::InstalledComponentExpert;
using SettingsTest::kServicePassword;
using SettingsTest::LogicWithExpert;
using SettingsTest::SettingsPageHost;
namespace EI = EnterpriseInstaller;

const std::wstring kUseFollowing = L"Use the following account";

class LogonAccountPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
    sample_.logic = logic_;
    sample_.SetUp();
    // One administrator and one ordinary user: the first is stored without a question, the second
    // raises it while the component prefers administrators.
    ASSERT_EQ(Platform::AddLocalUser(L"svc-admin", kServicePassword, {L"Administrators"}), 0u);
    ASSERT_EQ(Platform::AddLocalUser(L"svc-user", kServicePassword, {L"Users"}), 0u);
    // The built-in guest is disabled; with a password its logon reaches that test.
    ASSERT_EQ(Platform::SetUserPassword(L"Guest", kServicePassword), 0u);
    SetAdministratorPreferred(true);
  }
  // Sets the property that decides whether an account outside the administrators leads to a
  // question; "1" asks and "0" does not.
  void SetAdministratorPreferred(bool preferred) {
    logic_->GetSpecification()->Get(L"agentCore")->SetProperty("settings.serviceUser.administratorIsPrefered",
                                                               preferred ? L"1" : L"0");
  }
  void Open() {
    // The query gets a function instead of a window, so the host is looked up on the UI thread's
    // object when it is needed.
    query_ = std::make_shared<AdministratorRequiredQuery>([this] { return ui_.Host(); });
    page_ = new PageLogonAccount(&host_, logic_, query_, L"agentCore");
    host_.ShowAsWizard(page_);
  }
  std::shared_ptr<Account> StoredAccount() { return logic_->GetAccountManagement()->GetAccountFor(L"agentCore"); }
  // The option is clicked first because the two boxes are hidden until it is chosen. Typing
  // replaces what a box held, so a test can call this repeatedly on one page.
  void EnterCustom(const std::wstring& user, const std::wstring& password) {
    host_.ClickText(kUseFollowing);
    host_.Type(kUserNameControl, user);
    host_.Type(kPasswordControl, password);
  }
  // Done while the wizard's question is answered with `press` on its thread.
  void DoneAnswering(std::uint32_t press) {
    // Started before the click, since the click blocks this thread until the question is answered.
    // The launch policy has to be async: a deferred task would first run at get(), after the
    // click, and the two would wait for each other.
    auto answer = std::async(std::launch::async, [this, press] {
      const WizardTest::ShownDialog shown = ui_.WaitForDialog();
      WizardTest::DialogUiThread::Press(shown, press);
      return shown.title;
    });
    host_.ClickButton(kSettingsAcceptedCommand);
    // get() also joins the answering thread, so the press is over before the caller checks the
    // page.
    EXPECT_EQ(answer.get(), L"Warning");
  }

  std::shared_ptr<LogicWithExpert> logic_ = std::make_shared<LogicWithExpert>();
  SettingsTest::SampleLogic sample_;
  // Declared before query_ and host_, so it is destroyed after them; the query's function refers
  // to it.
  WizardTest::DialogUiThread ui_;
  std::shared_ptr<AdministratorRequiredQuery> query_;
  SettingsPageHost host_;
  PageLogonAccount* page_ = nullptr;
};

TEST_F(LogonAccountPageTest, TheServiceOrANewAccountIsStoredOnDoneAndTheWizardGoesOn) {
  // The two flags are what the stored account must report. The new account comes first, so that
  // going back to the service account is a real change from the page's initial option.
  const struct {
    const wchar_t* option;
    bool system, created;
  } cases[] = {{L"Create a new account", false, true}, {L"Use service user accounts", true, false}};
  // Both cases use one page, so the second Done has to replace the account stored by the first:
  // IsNewAccount() goes from true to false.
  Open();
  EXPECT_TRUE(host_.Checked(kServiceAccountOptionCommand));
  EXPECT_FALSE(host_.EditShown(kUserNameControl));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.option)));
    // The host collects commands across clicks; clearing them lets the comparison below see this
    // case alone.
    host_.commands.clear();
    host_.ClickText(c.option);
    EXPECT_TRUE(host_.Button(kSettingsAcceptedCommand).enabled);
    host_.ClickButton(kSettingsAcceptedCommand);
    EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kSettingsAcceptedCommand}));
    EXPECT_EQ(StoredAccount()->IsSystemAccount(), c.system);
    EXPECT_EQ(StoredAccount()->IsNewAccount(), c.created);
  }
}

TEST_F(LogonAccountPageTest, ARefusedAccountShowsWhyAndStoresNothingUntilAnEditHidesIt) {
  // Each case fails a different test of the logon: the name, the password, then the state of the
  // account. Guest is given its right password, so the message is about the disabled account.
  const struct {
    const char* name;
    std::wstring user, password, message;
  } cases[] = {
      {"unknown", L"nobody", kServicePassword,
       L"The specified account 'nobody' does not exist. Enter the correct specified account manually."},
      {"wrong password", L"svc-admin", L"wrong", L"The password is incorrect."},
      {"disabled", L"Guest", kServicePassword, L"This is a disabled local account. You cannot use an account of such type."},
  };
  Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_.commands.clear();
    EnterCustom(c.user, c.password);
    ASSERT_TRUE(host_.Button(kSettingsAcceptedCommand).enabled);
    host_.ClickButton(kSettingsAcceptedCommand);
    EXPECT_TRUE(host_.commands.empty()) << "the page stays";
    EXPECT_TRUE(host_.ShowsText(c.message));
    // The sample starts with a system account, so finding one here means that the refused account
    // was not stored.
    EXPECT_TRUE(StoredAccount()->IsSystemAccount());
    // One added character is enough to hide the message, and the next case starts from a page
    // without it.
    host_.Type(kPasswordControl, c.password + L"x");
    EXPECT_FALSE(host_.ShowsText(c.message));
  }
}

TEST_F(LogonAccountPageTest, ANonAdministratorIsStoredOnlyAfterTheUserSaysYes) {
  Open();
  EnterCustom(L"svc-user", kServicePassword);
  // Taken before Done, so that a message left behind by the declined question would show up as an
  // additional widget.
  const std::vector<PagesTest::Widget> before = host_.Visible();
  DoneAnswering(kCancelCommand);
  EXPECT_TRUE(host_.commands.empty());
  EXPECT_TRUE(StoredAccount()->IsSystemAccount());
  EXPECT_EQ(host_.Visible().size(), before.size()) << "no message after a declined question";
  // The same entries are sent again: a declined question is not remembered, so the second Done
  // asks anew and the count ends at 2.
  DoneAnswering(kConfirmCommand);
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kSettingsAcceptedCommand}));
  const Credentials stored = StoredAccount()->GetCredentials();
  EXPECT_EQ(stored.login, L"svc-user");
  EXPECT_EQ(stored.password, kServicePassword);
  EXPECT_EQ(ui_.DialogCount(), 2);
}

TEST_F(LogonAccountPageTest, AnAdministratorOrAComponentThatNeedsNoneIsStoredWithoutAQuestion) {
  Open();
  EnterCustom(L"svc-admin", kServicePassword);
  host_.ClickButton(kSettingsAcceptedCommand);
  EXPECT_EQ(StoredAccount()->GetCredentials().login, L"svc-admin");
  // Changed while the page exists, so it is shown again before the second account is entered.
  SetAdministratorPreferred(false);
  page_->Show();
  EnterCustom(L"svc-user", kServicePassword);
  host_.ClickButton(kSettingsAcceptedCommand);
  EXPECT_EQ(StoredAccount()->GetCredentials().login, L"svc-user");
  // The commands were not cleared in between, so both Done clicks are listed.
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kSettingsAcceptedCommand, kSettingsAcceptedCommand}));
  // The clicks above go without DoneAnswering(), so nobody would have answered a question; the
  // count confirms that none was shown.
  EXPECT_EQ(ui_.DialogCount(), 0);
}

TEST_F(LogonAccountPageTest, DoneNeedsBothTextsAndAnotherOptionKeepsThemForLater) {
  Open();
  host_.ClickText(kUseFollowing);
  EXPECT_TRUE(host_.EditShown(kPasswordControl));
  EXPECT_FALSE(host_.Button(kSettingsAcceptedCommand).enabled);
  // Shown() gives what the user sees, here the placeholder of an empty box, while Text() gives the
  // content.
  EXPECT_EQ(host_.Shown(kUserNameControl), L"User name");
  EXPECT_EQ(host_.Shown(kPasswordControl), L"Password");
  host_.Type(kUserNameControl, L"svc-user");
  EXPECT_FALSE(host_.Button(kSettingsAcceptedCommand).enabled);
  host_.Type(kPasswordControl, kServicePassword);
  EXPECT_TRUE(host_.Button(kSettingsAcceptedCommand).enabled);
  host_.ClickText(L"Create a new account");
  EXPECT_FALSE(host_.EditShown(kUserNameControl));
  host_.ClickText(kUseFollowing);
  // Hiding the boxes does not empty them: name and password return when the option is chosen
  // again.
  EXPECT_EQ(host_.Text(kUserNameControl), L"svc-user");
  EXPECT_EQ(host_.Text(kPasswordControl), kServicePassword);
  host_.ClickButton(kBackCommand);
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kBackCommand}));
  EXPECT_TRUE(StoredAccount()->IsSystemAccount()) << "Back stores nothing";
}

TEST_F(LogonAccountPageTest, AnInstalledComponentKeepsItsAccountAndAsksOnlyForThePassword) {
  // Stored without a password, which is why Done stays disabled until one is typed. The user does
  // not exist on the machine, which matters for the refusal at the end.
  StoredAccount()->SetCustomAccount({L"gone-user", L""});
  logic_->expert = std::make_shared<InstalledComponentExpert>();
  Open();
  EXPECT_TRUE(host_.Checked(kCustomAccountOptionCommand));
  EXPECT_FALSE(host_.WithId(kServiceAccountOptionCommand).enabled);
  EXPECT_FALSE(host_.WithId(kNewAccountOptionCommand).enabled);
  EXPECT_FALSE(host_.EditEnabled(kUserNameControl));
  // Looked up by label and by command, so a button that kept just one of the two would still be
  // found.
  EXPECT_FALSE(host_.Shows("button", L"Browse"));
  EXPECT_FALSE(host_.ShowsId(kBrowseAccountCommand));
  EXPECT_EQ(page_->Frame().GetIssuePanel()->GetText(),
            L"Specify the account password. The installer will use this account to update the service.");
  EXPECT_FALSE(host_.Button(kSettingsAcceptedCommand).enabled);
  host_.Type(kPasswordControl, kServicePassword);
  host_.ClickButton(kSettingsAcceptedCommand);
  EXPECT_TRUE(host_.ShowsText(
      L"The specified account 'gone-user' does not exist. Enter the correct specified account manually."));
  // The name is locked until the check finds the account missing; then the box and Browse become
  // available.
  EXPECT_TRUE(host_.EditEnabled(kUserNameControl)) << "a missing account may be corrected";
  EXPECT_TRUE(host_.ShowsId(kBrowseAccountCommand));
}

TEST_F(LogonAccountPageTest, BrowsePutsThePickedDirectoryAccountIntoTheBox) {
  class Picker : public EI::DirectoryObjectPicker {
   public:
    bool Invoke(Platform::HWND, const EI::DirectoryPickerRequest& request,
                std::vector<EI::DirectoryPickerItem>& chosen) override {
      multiple = request.multipleSelection;
      chosen = {{L"John Smith", L"WinNT://CONTOSO/jsmith", L""}, {L"Ann", L"WinNT://CONTOSO/ann", L""}};
      return true;
    }
    // Starts as true, so false at the end proves that the page called the picker and asked for a
    // single selection.
    bool multiple = true;
  } picker;
  EI::DirectoryObjectPicker* previous = EI::SetDirectoryObjectPicker(&picker);
  Open();
  host_.ClickText(kUseFollowing);
  host_.Click(host_.WithId(kBrowseAccountCommand));
  // Put back before the local picker goes out of scope, as the installed pointer would otherwise
  // outlive it.
  EI::SetDirectoryObjectPicker(previous);
  EXPECT_EQ(host_.Text(kUserNameControl), L"CONTOSO\\jsmith");
  EXPECT_FALSE(picker.multiple);
}

TEST_F(LogonAccountPageTest, GeneratingATransformStoresAnyAccountWithoutALogon) {
  logic_->SetUpMstServices();
  // Transform mode lasts as long as this object, so it has to cover both opening the page and
  // pressing Done. The name "nobody", which the ordinary check refuses as unknown, is stored here
  // as it is.
  MstModeScope transform(logic_);
  Open();
  EnterCustom(L"nobody", L"anything");
  host_.ClickButton(kSettingsAcceptedCommand);
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kSettingsAcceptedCommand}));
  EXPECT_EQ(StoredAccount()->GetCredentials().login, L"nobody");
  EXPECT_EQ(ui_.DialogCount(), 0);
}

TEST_F(LogonAccountPageTest, TheTypedPasswordReachesNoLogAndIsStoredHidden) {
  // Capturing starts before the page opens, so the refused attempt and the accepted one are both
  // covered.
  TestSupport::LogCapture log;
  Open();
  EnterCustom(L"svc-admin", L"wrong-Secret-7");
  host_.ClickButton(kSettingsAcceptedCommand);
  EnterCustom(L"svc-admin", kServicePassword);
  host_.ClickButton(kSettingsAcceptedCommand);
  // Makes sure the password really went through the page and was stored; without that, its absence
  // from the log would prove nothing.
  ASSERT_EQ(StoredAccount()->GetCredentials().password, kServicePassword);
  EXPECT_EQ(log.All().find("Secret-7"), std::string::npos);
  EXPECT_EQ(log.All().find("Sv3-pass"), std::string::npos);
  // The attribute belongs to the specification's property for the password, so the check is on the
  // stored value's marking, apart from the log.
  const auto attributes = logic_->GetSpecification()->Get(L"agentCore")->GetPropertyAttributes(
      "settings.serviceUser.password");
  EXPECT_NE(std::find(attributes.begin(), attributes.end(), L"hidden"), attributes.end());
}

}  // namespace
}  // namespace OrvaInstaller
