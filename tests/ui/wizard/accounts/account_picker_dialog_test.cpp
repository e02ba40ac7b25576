// The installer's own account picker: the emulated machine's accounts at
// once, a domain member's directory users read from slapd behind them, the
// pressed row taken by OK, a directory that never answers left at once; and
// Browse on the logon page through the program's picker, as a person picks
// in the dialog.

#include "ui/wizard/accounts/account_picker_dialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "discovery/ldap/ldap_factory.h"
#include "installer/framework/accounts/account_management.h"
#include "platform/security/accounts.h"
#include "platform/window/window_system_connect.h"
#include "support/log_capture.h"
#include "support/machine_fixture.h"
#include "support/message_pump.h"
#include "support/slapd_fixture.h"
#include "support/stalling_peer.h"
#include "ui/wizard/accounts/logon_account_page.h"
#include "ui/wizard/accounts/offered_accounts.h"
#include "ui/wizard/accounts/program_account_picker.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/support/dialog_widgets.h"
#include "ui/wizard/support/person_in_dialog.h"
#include "ui/wizard/support/sample_logic.h"
#include "ui/wizard/support/settings_page_host.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;
using SettingsTest::kServicePassword;
using WizardTest::PressInDialog;
using WizardTest::RowWithText;

// Users, a computer, a group and a user without an account name, as the
// domain's directory holds them.
constexpr char kDirectoryAccounts[] = R"(dn: CN=John Smith,CN=Users,DC=example,DC=test
objectClass: user
cn: John Smith
sn: Smith
displayName: John Smith
sAMAccountName: jsmith
sAMAccountType: 805306368
userPrincipalName: jsmith@example.test

dn: CN=ann,CN=Users,DC=example,DC=test
objectClass: user
cn: ann
sn: Ann
sAMAccountName: ann
sAMAccountType: 805306368

dn: CN=Administrator,CN=Users,DC=example,DC=test
objectClass: user
cn: Administrator
sn: Administrator
sAMAccountName: Administrator
sAMAccountType: 805306368

dn: CN=SRV01,CN=Users,DC=example,DC=test
objectClass: user
cn: SRV01
sn: SRV01
sAMAccountName: SRV01$
sAMAccountType: 805306369

dn: CN=Backup Admins,CN=Users,DC=example,DC=test
objectClass: group
cn: Backup Admins
sAMAccountName: Backup Admins
sAMAccountType: 268435456

dn: CN=Nameless,CN=Users,DC=example,DC=test
objectClass: user
cn: Nameless
sn: Nameless
sAMAccountType: 805306368
)";

// Widens byte by byte, which is right for ASCII only; the callers pass it the URIs of the test
// servers.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Keeps the order of GetRows(), so a comparison with a list of texts checks the order of the rows
// as well as their content.
std::vector<std::wstring> RowTexts(const ListDialog& dialog) {
  std::vector<std::wstring> texts;
  for (WTLWidgets::Object* row : dialog.GetRows()) texts.push_back(row->GetText());
  return texts;
}

// A dialog without a note gives an empty text, so a failed expectation prints a difference instead
// of going through a null pointer. Tests that need the note to be absent compare GetNote() with
// nullptr themselves.
std::wstring NoteText(const ListDialog& dialog) { return dialog.GetNote() ? dialog.GetNote()->GetText() : L""; }

class AccountPickerDialogTest : public ::testing::Test {
 protected:
  AccountPickerDialogTest() { Platform::ConnectWindowSystem(); }

  // The dialog's window made over `sources`, as the program makes it; the
  // directory's outcome arrives as a message of this thread.
  Platform::HWND Make(bool groups, AccountPickerSources sources) {
    // The new dialog is constructed before the assignment destroys the one from an earlier call,
    // so a test that calls this in a loop briefly has both.
    dialog_ = std::make_unique<AccountPickerDialog>(groups, std::move(sources));
    return dialog_->Create(nullptr);
  }
  // Pumps messages instead of just waiting, because a blocked thread would not handle the message
  // that ends the read. Success and failure of the read both end it, so callers check the rows and
  // the note afterwards.
  bool WaitForDirectory() {
    return TestSupport::PumpMessagesUntil([&] { return !dialog_->IsReadingDirectory(); });
  }

  // Outlives the TestMachine of a test body: locals of the body go first, the fixture's members
  // after them.
  std::unique_ptr<AccountPickerDialog> dialog_;
};

TEST_F(AccountPickerDialogTest, OffersTheMachinesUsersAndOkTakesThePressedOne) {
  TestMachine machine;
  // The account has to exist before Make(), since the rows are compared right after it with no
  // messages pumped in between.
  ASSERT_EQ(Platform::AddLocalUser(L"svc-user", kServicePassword, {L"Users"}), 0u);
  const Platform::HWND window = Make(false, AccountPickerSources::ThisMachine());
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(dialog_->IsReadingDirectory()) << "the machine is in no domain";
  EXPECT_EQ(RowTexts(*dialog_),
            (std::vector<std::wstring>{L"ORVA-SRV\\Administrator", L"ORVA-SRV\\Guest", L"ORVA-SRV\\svc-user"}));
  EXPECT_EQ(dialog_->GetNote(), nullptr);
  EXPECT_EQ(dialog_->GetLine()->GetText(), L"Select an account in the list.");
  EXPECT_FALSE(dialog_->GetOkButton()->IsEnabled());

  // Pressing a row selects it without closing the dialog, so the line, the OK button and the
  // choice can still be read from the open window.
  PressInDialog(window, RowWithText(dialog_->GetRows(), L"ORVA-SRV\\svc-user"));
  EXPECT_EQ(dialog_->GetLine()->GetText(), L"ORVA-SRV\\svc-user");
  EXPECT_TRUE(dialog_->GetOkButton()->IsEnabled());
  ASSERT_TRUE(dialog_->GetChosen().has_value());
  EXPECT_EQ(dialog_->GetChosen()->adsPath, L"WinNT://ORVA-SRV/svc-user");
}

TEST_F(AccountPickerDialogTest, AnEmptyListSaysSoAndOkStaysDisabled) {
  TestMachine machine;
  // These sources are built by hand: the account function returns an empty list whatever flag it
  // gets, and the null stands where a directory would be given.
  Make(false, {[](bool) { return std::vector<EI::DirectoryPickerItem>{}; }, L"", nullptr});
  EXPECT_TRUE(dialog_->GetRows().empty());
  EXPECT_EQ(NoteText(*dialog_), L"No accounts were found.");
  EXPECT_FALSE(dialog_->GetOkButton()->IsEnabled());
  EXPECT_FALSE(dialog_->GetChosen().has_value());
}

class AccountPickerDirectoryTest : public AccountPickerDialogTest {
 protected:
  void SetUp() override { ORVA_REQUIRE_PEER(slapd_.Start(kDirectoryAccounts)); }
  // This machine's sources with the directory read from the test's slapd
  // under the test's own identity.
  AccountPickerSources WithSlapd() {
    // Starts from the real sources and replaces the directory alone, so the local accounts and the
    // domain's name still come from the emulated machine.
    AccountPickerSources sources = AccountPickerSources::ThisMachine();
    const std::wstring uri = Wide(slapd_.LdapiUri());
    // The lambda holds its own copy of the URI, so it stays callable after this function has
    // returned and after slapd has stopped.
    sources.directory = [uri] { return std::shared_ptr<DedIzeriz::LdapFactory>(DedIzeriz::CreateLdapFactoryForServer(uri)); };
    return sources;
  }

  // As a member of the derived class it is destroyed before dialog_, which the base class owns.
  // The tests here wait for the read to end before they finish.
  LdapTest::SlapdPeer slapd_;
};

TEST_F(AccountPickerDirectoryTest, AMachineInADomainAddsTheDirectorysUsersBehindItsOwn) {
  // The expected rows are exact and ordered: local accounts first, then the domain's sorted by
  // account name without regard to case, so ann comes before Backup Admins. The computer SRV01$
  // and the entry without an account name appear in no case, and the group only where groups is
  // set. John Smith is the one entry with a displayName and the one row with a name in brackets.
  const struct {
    const char* profile;
    bool groups;
    std::vector<std::wstring> rows;
  } cases[] = {
      {"domain-member", false,
       {L"ORVA-SRV\\Administrator", L"ORVA-SRV\\Guest", L"CORP\\Administrator", L"CORP\\ann",
        L"CORP\\jsmith (John Smith)"}},
      {"domain-member", true,
       {L"ORVA-SRV\\Administrator", L"ORVA-SRV\\Guest", L"CORP\\Administrator", L"CORP\\ann", L"CORP\\Backup Admins",
        L"CORP\\jsmith (John Smith)"}},
      // A controller's own accounts are the domain's: each is offered once.
      {"domain-controller", false, {L"CORP\\Administrator", L"CORP\\ann", L"CORP\\jsmith (John Smith)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.profile << (c.groups ? " with groups" : ""));
    // Made anew in each pass and before Make(), because the profile decides both the domain and
    // the local accounts the picker finds.
    TestMachine machine(c.profile);
    // The prefix of the directory rows is this name from the machine's domain membership, not
    // example.test from the directory's own entries.
    EXPECT_EQ(JoinedDomainName(), L"CORP");
    const Platform::HWND window = Make(c.groups, WithSlapd());
    // Holds even if slapd has already answered, because the outcome is a message and none has been
    // pumped yet.
    EXPECT_EQ(NoteText(*dialog_), L"Reading the accounts of domain 'CORP'...");
    ASSERT_TRUE(WaitForDirectory());
    EXPECT_EQ(RowTexts(*dialog_), c.rows);
    EXPECT_EQ(dialog_->GetNote(), nullptr);

    PressInDialog(window, RowWithText(dialog_->GetRows(), L"CORP\\jsmith (John Smith)"));
    EXPECT_EQ(dialog_->GetLine()->GetText(), L"CORP\\jsmith");
    ASSERT_TRUE(dialog_->GetChosen().has_value());
    EXPECT_EQ(dialog_->GetChosen()->adsPath, L"WinNT://CORP/jsmith");
    EXPECT_EQ(dialog_->GetChosen()->upn, L"jsmith@example.test");
  }
}

TEST_F(AccountPickerDirectoryTest, ADirectoryThatCannotBeReadLeavesTheMachinesAccountsAndSaysSo) {
  TestMachine machine("domain-member");
  AccountPickerSources sources = WithSlapd();
  // Stopped after the sources have taken its URI and before the dialog is made, so the picker
  // knows where to connect but finds no server there.
  slapd_.Stop();
  Make(false, std::move(sources));
  ASSERT_TRUE(WaitForDirectory());
  EXPECT_EQ(RowTexts(*dialog_), (std::vector<std::wstring>{L"ORVA-SRV\\Administrator", L"ORVA-SRV\\Guest"}));
  EXPECT_EQ(NoteText(*dialog_), L"The accounts of domain 'CORP' could not be read.");
}

// A domain whose controller takes the connection and never answers: however
// the picker is closed while it reads, it closes at once, and the read ends
// as cancelled, its connection closed.
TEST_F(AccountPickerDialogTest, ClosingThePickerWhileItReadsEndsTheReadAtOnce) {
  const struct {
    const char* name;
    std::function<void(Platform::HWND, AccountPickerDialog&)> close;
  } cases[] = {
      {"CANCEL", [](Platform::HWND window, AccountPickerDialog& dialog) { PressInDialog(window, dialog.GetCancelButton()); }},
      {"the window's X",
       [](Platform::HWND window, AccountPickerDialog&) {
         // SendMessageW returns after the window has handled the message, unlike a posted one.
         Platform::SendMessageW(window, Platform::Win32::WM_CLOSE, 0, 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The picker asks a directory only on a machine that is in a domain, so this profile is what
    // starts the read.
    TestMachine machine("domain-member");
    // A new peer for each case, so the counts of clients and closed connections below start from
    // zero.
    TestSupport::StallingPeer directory(TestSupport::StallingPeer::Stall::kSilent);
    ASSERT_NE(directory.Port(), 0) << "no silent directory";
    AccountPickerSources sources = AccountPickerSources::ThisMachine();
    const std::wstring uri = Wide("ldap://" + directory.Host());
    sources.directory = [uri] { return std::shared_ptr<DedIzeriz::LdapFactory>(DedIzeriz::CreateLdapFactoryForServer(uri)); };
    TestSupport::LogCapture log;
    // The acting lambda sets the first and the lambda that runs the dialog sets the second; they
    // are compared after ActInDialog has returned.
    std::chrono::steady_clock::time_point closing, closed;
    WizardTest::ActInDialog<AccountPickerDialog>(
        [&] {
          {
            // The inner scope destroys the dialog before the time is taken, so a destructor that
            // waited for the read would count as well.
            AccountPickerDialog dialog(false, sources);
            dialog.DoModal(nullptr);
          }
          closed = std::chrono::steady_clock::now();
        },
        [&](Platform::HWND window, AccountPickerDialog& dialog) {
          // Without this wait the dialog could be closed before the read had connected, and the
          // case would show nothing about cancelling.
          ASSERT_TRUE(directory.WaitForClients(1, std::chrono::seconds(30))) << "the directory was never asked";
          closing = std::chrono::steady_clock::now();
          c.close(window, dialog);
        });
    EXPECT_LT(closed - closing, std::chrono::seconds(1)) << "the picker waited for the directory";
    EXPECT_NE(log.All().find("Operation 'ReadDirectoryAccountsOperation' cancelled."), std::string::npos) << log.All();
    EXPECT_TRUE(directory.WaitForClosed(1, std::chrono::seconds(30))) << "the read's connection stayed open";
  }
}

// Browse on the logon page with the program's picker: a person picks in the
// dialog from a thread of their own while the page's thread runs it.
class BrowseForAccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
    sample_.SetUp();
    ASSERT_EQ(Platform::AddLocalUser(L"svc-admin", kServicePassword, {L"Administrators"}), 0u);
    // The picker is shared by the whole process, so the earlier one is kept for TearDown() to put
    // back; picker_ is destroyed with the fixture and must not stay installed.
    previous_ = EI::SetDirectoryObjectPicker(&picker_);
    page_ = new PageLogonAccount(&host_, sample_.logic, nullptr, L"agentCore");
    host_.ShowAsWizard(page_);
    // The page opens on another option with the name box hidden, so this option comes first.
    host_.ClickText(L"Use the following account");
  }
  void TearDown() override { EI::SetDirectoryObjectPicker(previous_); }

  void Browse(const std::function<void(Platform::HWND, AccountPickerDialog&)>& act) {
    // The click runs the dialog modally and comes back when it has closed; meanwhile `act` works
    // on the open dialog.
    WizardTest::ActInDialog<AccountPickerDialog>([this] { host_.Click(host_.WithId(kBrowseAccountCommand)); }, act);
  }

  SettingsTest::SampleLogic sample_;
  SettingsTest::SettingsPageHost host_;
  DialogDirectoryPicker picker_;
  EI::DirectoryObjectPicker* previous_ = nullptr;
  PageLogonAccount* page_ = nullptr;
};

TEST_F(BrowseForAccountTest, ThePickedAccountFillsTheBoxAndDoneStoresIt) {
  // Typed first, so the test shows that a picked account replaces existing text.
  host_.Type(kUserNameControl, L"typed-user");
  Browse([](Platform::HWND window, AccountPickerDialog& dialog) {
    WTLWidgets::Object* row = RowWithText(dialog.GetRows(), L"ORVA-SRV\\svc-admin");
    ASSERT_NE(row, nullptr);
    PressInDialog(window, row);
    PressInDialog(window, dialog.GetOkButton());
  });
  EXPECT_EQ(host_.Text(kUserNameControl), L"ORVA-SRV\\svc-admin");

  // The picker supplies a name and no password, and Done needs both.
  host_.Type(kPasswordControl, kServicePassword);
  host_.ClickButton(kSettingsAcceptedCommand);
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kSettingsAcceptedCommand}));
  EXPECT_EQ(sample_.logic->GetAccountManagement()->GetAccountFor(L"agentCore")->GetCredentials().login,
            L"ORVA-SRV\\svc-admin");
}

TEST_F(BrowseForAccountTest, CancelOrOkWithoutAChoiceKeepsWhatWasTyped) {
  const struct {
    const char* name;
    bool pressRow;
    bool ok;
  } cases[] = {{"a row, then Cancel", true, false}, {"OK without a row", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_.Type(kUserNameControl, L"typed-user");
    Browse([&](Platform::HWND window, AccountPickerDialog& dialog) {
      if (c.pressRow) PressInDialog(window, RowWithText(dialog.GetRows(), L"ORVA-SRV\\Administrator"));
      // OK is enabled exactly when a row was pressed, so the second case goes on to press a
      // disabled button, which must not choose an account.
      EXPECT_EQ(dialog.GetOkButton()->IsEnabled(), c.pressRow);
      PressInDialog(window, c.ok ? dialog.GetOkButton() : dialog.GetCancelButton());
    });
    EXPECT_EQ(host_.Text(kUserNameControl), L"typed-user");
  }
}

}  // namespace
}  // namespace OrvaInstaller
