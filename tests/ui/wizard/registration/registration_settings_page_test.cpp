// The registration settings page and its summary block over the sample set
// with the cloud's registration management; the check runs on a worker
// against a stand-in account server.

#include "ui/wizard/registration/registration_settings_page.h"

#include <gtest/gtest.h>

#include <chrono>

#include "installer/framework/logic/mst_mode_scope.h"
#include "support/fake_cmd_logic.h"
#include "support/log_capture.h"
#include "support/peer_fixture.h"
#include "support/stalling_peer.h"
#include "support/stand_in_server.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/registration/registration_settings_panel.h"
#include "ui/wizard/support/sample_logic.h"
#include "ui/wizard/support/settings_page_host.h"

namespace OrvaInstaller {
namespace {

using SettingsTest::SettingsPageHost;

const std::wstring kCredentialsText =
    L"This option is for trusted environments only. Provide the login and password of a management server user. "
    L"The machine will be registered under this account.";

// Page and summary block work on the same managements, so a test can write through Management()
// and read the result from either. Values go in with Store before Open, because the boxes are
// filled from what is stored when the page is shown. The host pumps messages on the test's own
// thread, and a check's outcome arrives only while it does.
class RegistrationSettingsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
    managements_ = UseCloudVeskManagement(*sample_.logic);
    sample_.SetUp();
    options_ = std::make_shared<TestSupport::FakeCmdLogic>([logic = sample_.logic] { return logic->GetSpecification(); });
  }
  void Open() {
    // The page is made first because the summary block takes a pointer to it. The fixture does not
    // delete the page, which has host_ as its parent.
    page_ = new PageRegistrationSettings(&host_, sample_.logic, managements_, options_,
                                         [] { return NetTest::TestCa::Get().CaPem(); });
    panel_ = std::make_unique<PanelRegistrationSettings>(sample_.logic, managements_, page_);
    host_.ShowAsWizard(page_);
  }
  // Looked up anew on each call instead of being kept, so a test asks for the management that is
  // current at that moment.
  std::shared_ptr<CloudVeskManagement> Management() { return managements_->Current(*sample_.logic); }
  // Tests that stay with credentials leave dcAddress empty, and those that stay with a token leave
  // address empty.
  void Store(RegistrationMode mode, const std::string& address, const std::string& dcAddress,
             const Credentials& credentials, const std::string& token) {
    Management()->SetMode(mode);
    Management()->SetAddress(address);
    Management()->SetDcAddress(dcAddress);
    Management()->SetCredentials(credentials);
    Management()->SetRegToken(token);
  }
  bool DoneEnabled() { return host_.Button(kSettingsDoneCommand).enabled; }
  // Waits by pumping messages, since the page learns the end of the check through them. The
  // assertion leaves only this helper, so the test goes on after a failure.
  void WaitForCheck() { ASSERT_TRUE(host_.RunUntil([this] { return !page_->IsChecking(); })) << "the check never ended"; }

  SettingsTest::SampleLogic sample_;
  std::shared_ptr<CloudVeskManagements> managements_;
  std::shared_ptr<TestSupport::FakeCmdLogic> options_;
  SettingsPageHost host_;
  PageRegistrationSettings* page_ = nullptr;
  std::unique_ptr<PanelRegistrationSettings> panel_;
};

TEST_F(RegistrationSettingsPageTest, EachWayShowsItsBoxesAndDoneWaitsForTheirValues) {
  Store(kRegistrationByCredentials, "https://cloud.test", "https://dc.test", {L"ann", L"Pw-1"}, "tok");
  Open();
  EXPECT_TRUE(host_.Checked(kRegistrationCredentialsCommand));
  EXPECT_EQ(page_->Frame().GetIssuePanel()->GetText(), kCredentialsText);
  EXPECT_TRUE(host_.ShowsText(L"Use Veltrane console")) << "a console address is known";
  EXPECT_FALSE(host_.ShowsText(L"Skip registration")) << "only while a transform is generated";
  EXPECT_FALSE(host_.EditShown(kRegistrationAddressControl)) << "addresses only in the service mode";
  EXPECT_EQ(host_.Text(kUserNameControl), L"ann");
  EXPECT_TRUE(DoneEnabled());
  host_.Type(kPasswordControl, L"");
  EXPECT_FALSE(DoneEnabled());
  // The password stays empty, yet Done comes back: only the boxes of the chosen way count.
  host_.ClickText(L"Use registration token");
  EXPECT_TRUE(host_.EditShown(kRegistrationTokenControl));
  EXPECT_FALSE(host_.EditShown(kUserNameControl));
  EXPECT_EQ(host_.Text(kRegistrationTokenControl), L"tok");
  EXPECT_TRUE(DoneEnabled());
  host_.Type(kRegistrationTokenControl, L"");
  EXPECT_FALSE(DoneEnabled());
  // The token was just emptied, which does not matter for this way.
  host_.ClickText(L"Use Veltrane console");
  EXPECT_TRUE(DoneEnabled()) << "its address box is filled though hidden";
}

TEST_F(RegistrationSettingsPageTest, WithoutStoredAddressesNoWayCanBeDone) {
  // Login, password and token are all filled, so the missing addresses alone keep Done disabled.
  Store(kRegistrationByCredentials, "", "", {L"ann", L"Pw-1"}, "tok");
  Open();
  EXPECT_FALSE(host_.ShowsText(L"Use Veltrane console"));
  EXPECT_FALSE(DoneEnabled());
  host_.ClickText(L"Use registration token");
  EXPECT_FALSE(DoneEnabled());
}

TEST_F(RegistrationSettingsPageTest, AScriptRegistrationSelectsNothingAndHidesTheBlock) {
  Store(kRegistrationScript, "https://cloud.test", "", {L"ann", L"Pw-1"}, "");
  Open();
  for (std::uint32_t option : {kRegistrationCredentialsCommand, kRegistrationTokenCommand}) {
    EXPECT_FALSE(host_.Checked(option));
  }
  EXPECT_EQ(page_->Frame().GetIssuePanel()->GetText(), L"");
  EXPECT_FALSE(DoneEnabled());
  EXPECT_FALSE(panel_->IsShown());
  // Choosing a way by hand leads out of the script mode. The stored address, login and password
  // are enough for Done at once.
  host_.ClickText(L"Use credentials");
  EXPECT_TRUE(DoneEnabled());
}

TEST_F(RegistrationSettingsPageTest, TheBlockSaysWhatIsMissingOrWhatTheCheckFound) {
  // The address is there and the token is not, so the token is the one value missing.
  Store(kRegistrationByToken, "", "https://dc.test", {}, "");
  Open();
  EXPECT_TRUE(panel_->IsShown());
  EXPECT_EQ(panel_->GetValueText(), L"Use registration token");
  EXPECT_TRUE(panel_->HasError());
  EXPECT_EQ(panel_->GetErrorText(), L"Required");
  // The block is asked again without pumping or reopening: its answers follow the management as it
  // is now.
  Management()->SetRegToken("tok");
  EXPECT_FALSE(panel_->HasError());
  // With nothing missing any more, the stored error of a check is what the block reports, in the
  // error's own words.
  Management()->SetValidationError(Common::Error(COMMON_ERROR_LOCATION, 0x640002, L"Refused."));
  EXPECT_TRUE(panel_->HasError());
  EXPECT_EQ(panel_->GetErrorText(), L"Refused.");
  Management()->SetMode(kRegistrationSkip);
  EXPECT_FALSE(panel_->IsShown()) << "no registration is no block outside a transform";
}

TEST_F(RegistrationSettingsPageTest, ATransformTakesNoRegistrationWithoutACheck) {
  sample_.logic->SetUpMstServices();
  // The mode lasts as long as this object, so the page has to be opened while it is in scope. As a
  // local it ends before the fixture's members go.
  MstModeScope transform(sample_.logic);
  Store(kRegistrationByToken, "", "https://dc.test", {}, "tok");
  Open();
  EXPECT_TRUE(host_.ShowsText(L"Skip registration"));
  // No console address is stored here, so this way is missing for the same reason as outside a
  // transform.
  EXPECT_FALSE(host_.ShowsText(L"Use Veltrane console"));
  host_.ClickText(L"Skip registration");
  host_.ClickButton(kSettingsDoneCommand);
  // The command has arrived without WaitForCheck, which shows that no worker was involved.
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kSettingsAcceptedCommand}));
  EXPECT_EQ(Management()->GetMode(), kRegistrationSkip);
  EXPECT_FALSE(page_->IsChecking());
}

TEST_F(RegistrationSettingsPageTest, TheAccessCodeOpensTheServiceModeAndIsNeverStored) {
  Store(kRegistrationByCredentials, "https://cloud.test", "", {L"ann", L"Pw-1"}, "");
  Open();
  // This word as both login and password is taken as a request for the address boxes, not as an
  // account. Done then starts no check, sends no command, empties the login box and leaves the
  // stored login at ann.
  host_.Type(kUserNameControl, L"svcaddr");
  host_.Type(kPasswordControl, L"svcaddr");
  host_.ClickButton(kSettingsDoneCommand);
  EXPECT_FALSE(page_->IsChecking());
  EXPECT_TRUE(host_.commands.empty());
  EXPECT_EQ(Management()->GetCredentials().login, L"ann");
  EXPECT_EQ(host_.Text(kUserNameControl), L"");
  EXPECT_TRUE(host_.EditShown(kRegistrationAddressControl));
  EXPECT_TRUE(host_.ShowsText(L"Use Veltrane console"));
  // The box that has appeared takes input like the others.
  host_.Type(kRegistrationAddressControl, L"https://other.test");
  EXPECT_EQ(host_.Text(kRegistrationAddressControl), L"https://other.test");
  page_->Show();
  host_.Pump();
  EXPECT_FALSE(host_.EditShown(kRegistrationAddressControl)) << "each showing hides them again";
}

TEST_F(RegistrationSettingsPageTest, ATokenPassesTheCheckAndTheWizardGoesOn) {
  Store(kRegistrationByToken, "", "https://dc.test", {}, "");
  Open();
  host_.Type(kRegistrationTokenControl, L"new-token");
  host_.ClickButton(kSettingsDoneCommand);
  WaitForCheck();
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kSettingsAcceptedCommand}));
  EXPECT_EQ(Management()->GetRegToken(), "new-token");
  // The progress page has to be gone once the check is over, or it would stay in front of the
  // boxes.
  EXPECT_FALSE(page_->GetProgressPage()->IsVisible());
}

// Adds a server that refuses every request with 401, for tests that need a check to fail on the
// account and not on the connection.
class RegistrationCheckAgainstServerTest : public RegistrationSettingsPageTest {
 protected:
  [[nodiscard]] TestSupport::PeerProblem ServeRefusal() {
    // The network is entered first, so that port 443 is taken inside it and not on the machine
    // itself. A problem is handed back for the caller to pass to ORVA_REQUIRE_PEER.
    if (TestSupport::PeerProblem problem = TestSupport::EnterPrivateNetwork()) return problem;
    return server_.Start(
        [](const TestSupport::Received&) {
          return TestSupport::Reply{401, R"({"error":{"code":1,"message":"no"}})"};
        },
        true, 443);
  }
  TestSupport::StandInServer server_;
};

// Well below the client's 20 s for a connection that never completes.
constexpr std::chrono::seconds kCutShort{10};

TEST_F(RegistrationSettingsPageTest, WhileTheServerHoldsTheCheckTheCloseButtonIsLiveAndTheEndCutsItShort) {
  ORVA_REQUIRE_PEER(TestSupport::EnterPrivateNetwork());
  TestSupport::StallingPeer server(TestSupport::StallingPeer::Stall::kSilent, 443);
  // The stored address names no port, so the client goes to 443, the default for https. On another
  // port the peer would never see it.
  ASSERT_EQ(server.Port(), 443);
  Store(kRegistrationByCredentials, "https://localhost", "", {L"ann", L"Pw-1"}, "");
  TestSupport::LogCapture log;
  Open();
  host_.Type(kPasswordControl, L"Pw-2");
  host_.ClickButton(kSettingsDoneCommand);
  // Waits for the connection, so that the close below meets a check that is really held by the
  // server.
  ASSERT_TRUE(server.WaitForClients(1, std::chrono::seconds(30)));
  host_.Pump();
  ASSERT_TRUE(page_->GetProgressPage()->IsVisible());
  const PagesTest::Widget close = host_.WithId(kCloseCommand);
  EXPECT_TRUE(close.enabled);
  // The click only sends the command. The check goes on until the page is deleted.
  host_.Click(close);
  EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kCloseCommand}) << "the wizard was not asked to close";

  const auto ended = std::chrono::steady_clock::now();
  // Deleting the page must stop the worker. The peer never answers, so a destructor that waited
  // for the check would run into the client's own 20 s and miss the bound of 10 s.
  delete page_;
  page_ = nullptr;
  EXPECT_LT(std::chrono::steady_clock::now() - ended, kCutShort) << "the check was waited out";
  EXPECT_NE(log.All().find("Operation 'CheckCloudRegistrationOperation' cancelled."), std::string::npos) << log.All();
}

TEST_F(RegistrationCheckAgainstServerTest, ARefusalKeepsThePageWithTheReasonAndBackRestoresEverything) {
  ORVA_REQUIRE_PEER(ServeRefusal());
  Store(kRegistrationByCredentials, "https://localhost", "", {L"ann", L"Pw-1"}, "");
  // Stored so that Back has something to bring back. The refusal puts its own error in this place
  // during the check.
  const Common::Error earlier(COMMON_ERROR_LOCATION, 0x1234, L"earlier");
  Management()->SetValidationError(earlier);
  TestSupport::LogCapture log;
  Open();
  host_.Type(kPasswordControl, L"Wrong-Pw-2");
  host_.ClickButton(kSettingsDoneCommand);
  WaitForCheck();
  EXPECT_TRUE(host_.commands.empty());
  EXPECT_TRUE(page_->IsVisible());
  EXPECT_FALSE(page_->GetProgressPage()->IsVisible());
  EXPECT_EQ(Management()->GetCredentials().password, L"Wrong-Pw-2") << "written before the check";
  // Checked before the search for the password, which would also succeed on an empty log.
  EXPECT_FALSE(log.All().empty()) << "the check is logged";
  EXPECT_EQ(log.All().find("Wrong-Pw-2"), std::string::npos) << "the typed password reaches no log";
  // Gathers the text of the visible labels, because the reason may stand in any of them.
  std::vector<std::wstring> shown;
  for (const PagesTest::Widget& widget : host_.Visible()) {
    if (widget.kind == "label") shown.push_back(widget.text);
  }
  EXPECT_FALSE(server_.Requests().empty());
  EXPECT_NE(std::find(shown.begin(), shown.end(), L"The login or password is incorrect."), shown.end())
      << testing::PrintToString(shown.size());
  host_.ClickButton(kBackCommand);
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kBackCommand}));
  // Back undoes what Done had written before the check: the password returns from Wrong-Pw-2 to
  // Pw-1, and the error to the one stored before the page was opened.
  EXPECT_EQ(Management()->GetCredentials().password, L"Pw-1");
  EXPECT_EQ(Management()->GetMode(), kRegistrationByCredentials);
  EXPECT_EQ(Management()->GetValidationError().GetText(), L"earlier");
}

}  // namespace
}  // namespace OrvaInstaller
