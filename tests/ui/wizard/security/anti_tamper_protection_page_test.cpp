// The uninstall-password page against a stand-in of the agent's protection
// service on 127.0.0.1:6109 in the test's own network namespace; the check
// runs on a real worker with the real client.

#include "ui/wizard/security/anti_tamper_protection_page.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "cloud/protection/password_hash.h"
#include "installer/framework/registration/anti_tamper_protection_management.h"
#include "platform/window/headless.h"
#include "support/peer_fixture.h"
#include "support/stand_in_server.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/support/every_log.h"
#include "ui/wizard/support/settings_logic.h"
#include "ui/wizard/support/settings_page_host.h"

namespace OrvaInstaller {
namespace {

constexpr char kProtectionStatusPath[] = "/api/vigilor/v2/uninstall-password-protection/status";
constexpr char kRightUninstallPassword[] = "open sesame";

// The settings logic with the uninstall-password settings of its product unit.
class ProtectedLogic : public SettingsTest::SettingsLogic {
 public:
  ProtectedLogic() : SettingsLogic(SettingsTest::MakeSettingsSpecification(L"C:\\Q")) {}
  std::shared_ptr<AntiTamperProtectionManagement> GetAntiTamperProtectionManagement() const override {
    return management;
  }
  // Initialized after the base class, so GetSpecification() is ready by then. The page gets this
  // same object through the getter above, which lets a test prepare and read what the page uses.
  std::shared_ptr<AntiTamperProtectionManagementImpl> management =
      std::make_shared<AntiTamperProtectionManagementImpl>(GetSpecification());
};

class AntiTamperPageTest : public ::testing::Test {
 protected:
  // A password is required while `required_` holds; the answer to a
  // password waits until the test releases it when `held`.
  [[nodiscard]] TestSupport::PeerProblem Serve(bool held = false) {
    // Set before the server starts, so its handler sees the future from the first request on.
    // Without `held` the future stays invalid and the handler answers at once.
    if (held) answerReleased_ = release_.get_future().share();
    if (TestSupport::PeerProblem problem = TestSupport::EnterPrivateNetwork()) return problem;
    return server_.Start(
        [this](const TestSupport::Received& request) -> TestSupport::Reply {
          // The status is answered even while password answers are held, so a held check is known
          // to be past this question or still on its way to the password.
          if (request.target == kProtectionStatusPath) {
            return {200, required_ ? R"({"passwordProtectionEnabled":true})" : R"({"passwordProtectionEnabled":false})"};
          }
          if (answerReleased_.valid()) answerReleased_.wait();
          // The whole body is compared, down to the closing newline: the client must send the
          // hash, not the password. A wrong password still gets status 200; only the result in the
          // body tells it apart.
          const bool right = request.body == "{\"passwordHash\":\"" +
                                                 AntiTamperProtection::CalculateHash(kRightUninstallPassword) + "\"}\n";
          return {200, right ? R"({"result":true})" : R"({"result":false})"};
        },
        false, 6109);
  }
  ~AntiTamperPageTest() override { Release(); }
  // A check still waiting for its answer must end before the page goes.
  void Release() {
    // Setting a promise twice throws, and the destructor calls this again after a test has done
    // so; the flag makes the second call harmless.
    if (!released_) release_.set_value();
    released_ = true;
  }
  void Open() {
    // The page is made on top of host_ and the stored password is shown from the start, so a test
    // sets up Management() before calling this. A second call needs the old page deleted first.
    page_ = new PageAntiTamperProtection(&host_, logic_);
    page_->Hide();
    host_.ShowAsWizard(page_);
  }
  void TypeKeys(const std::wstring& text) {
    host_.Focus(*page_->GetPasswordBox());
    host_.TypeKeys(text);
  }
  // End, then one backspace per character.
  void Erase() {
    host_.Focus(*page_->GetPasswordBox());
    host_.PressKey(Platform::Win32::VK_END);
    // The count is taken before the first key is pressed, so the shrinking text doesn't shorten
    // the run. A failed ASSERT below ends only this helper, not the test that called it.
    host_.PressKey(Platform::Win32::VK_BACK, page_->GetPasswordBox()->GetEditText().size());
    ASSERT_EQ(page_->GetPasswordBox()->GetEditText(), L"");
  }
  bool WaitForCheck() {
    // Returns true at once when no check is running, so it is of use only after a press that has
    // started one.
    return host_.RunUntil([this] { return !page_->IsChecking(); });
  }
  bool Enabled(const wchar_t* caption) { return host_.IsEnabled(caption); }
  AntiTamperProtectionManagement& Management() { return *logic_->management; }

  SecurityTest::EveryLog log_;
  // Written by the test and read by the server's handler, hence atomic.
  std::atomic<bool> required_{true};
  std::promise<void> release_;
  bool released_ = false;
  std::shared_future<void> answerReleased_;
  // After what its handler reads, so it stops before that goes.
  TestSupport::StandInServer server_;
  std::shared_ptr<ProtectedLogic> logic_ = std::make_shared<ProtectedLogic>();
  SettingsTest::SettingsPageHost host_;
  PageAntiTamperProtection* page_ = nullptr;
};

TEST_F(AntiTamperPageTest, AnEmptyBoxKeepsNextDisabled) {
  // No server is started: typing and erasing alone must set the state of Next, without a check.
  Open();
  EXPECT_FALSE(Enabled(L"Next"));
  EXPECT_TRUE(Enabled(L"Back"));
  TypeKeys(L"ab");
  EXPECT_TRUE(Enabled(L"Next"));
  Erase();
  EXPECT_FALSE(Enabled(L"Next"));
}

TEST_F(AntiTamperPageTest, AWrongPasswordShowsIncorrectAndEnablesTheButtonsAgain) {
  // The answer is held so that the waiting state can be examined without racing against it.
  ORVA_REQUIRE_PEER(Serve(true));
  Open();
  TypeKeys(L"open sesam");
  host_.Press(L"Next");
  EXPECT_TRUE(page_->IsChecking());
  EXPECT_TRUE(page_->GetConnectingRow()->IsVisibleInTree());
  EXPECT_FALSE(Enabled(L"Next"));
  EXPECT_FALSE(Enabled(L"Back"));
  EXPECT_EQ(Management().GetPassword(), L"open sesam") << "stored as typed before the check";
  Release();
  ASSERT_TRUE(WaitForCheck());
  EXPECT_FALSE(page_->GetConnectingRow()->IsVisibleInTree());
  EXPECT_TRUE(page_->GetErrorLine()->IsVisibleInTree());
  EXPECT_EQ(page_->GetErrorLine()->GetText(), L"Password is incorrect.");
  EXPECT_TRUE(Enabled(L"Next"));
  EXPECT_TRUE(Enabled(L"Back"));
  // A refused password sends no command, so the wizard stays on this page.
  EXPECT_TRUE(host_.commands.empty());
  TypeKeys(L"e");
  EXPECT_FALSE(page_->GetErrorLine()->IsVisibleInTree()) << "a change hides the error at once";
  // The text typed first is also the beginning of the right password, so one search covers both.
  EXPECT_FALSE(log_.Has("open sesam")) << log_.All();
}

TEST_F(AntiTamperPageTest, ThePasswordThatPassesIsStoredAndSends184) {
  struct Case {
    bool required;
    const wchar_t* typed;
  };
  const Case cases[] = {{true, L"open sesame"}, {false, L"anything at all"}};
  ORVA_REQUIRE_PEER(Serve());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.required);
    required_ = c.required;
    // Password, commands and page are reset so that the second round can't pass on what the first
    // one left. In the first round page_ is null, and deleting null does nothing.
    Management().SetPassword(L"");
    host_.commands.clear();
    delete page_;
    Open();
    TypeKeys(c.typed);
    host_.Press(L"Next");
    ASSERT_TRUE(host_.RunUntilCommand());
    EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kAntiTamperAcceptedCommand});
    EXPECT_EQ(Management().GetPassword(), c.typed);
    EXPECT_EQ(Management().GetCheckError().GetCode(), 0u);
    EXPECT_TRUE(Enabled(L"Next"));
  }
  EXPECT_FALSE(log_.Has("open sesame")) << log_.All();
}

TEST_F(AntiTamperPageTest, BackAfterAFailedCheckRestoresWhatShowFound) {
  ORVA_REQUIRE_PEER(Serve());
  // Both a password and an error are stored before the page is shown, so that Back has something
  // to restore for each.
  Management().SetPassword(L"before");
  Management().SetCheckError(Common::Error(COMMON_ERROR_LOCATION, 0x627578, L"Password is incorrect."));
  Open();
  EXPECT_EQ(page_->GetPasswordBox()->GetEditText(), L"before");
  Erase();
  TypeKeys(L"later");
  host_.Press(L"Next");
  ASSERT_TRUE(WaitForCheck());
  // The failed check leaves the new password stored; it is Back that returns to the old one.
  EXPECT_EQ(Management().GetPassword(), L"later");
  host_.Press(L"Back");
  EXPECT_EQ(host_.commands, std::vector<std::uint32_t>{kBackCommand});
  EXPECT_EQ(Management().GetPassword(), L"before");
  EXPECT_EQ(Management().GetCheckError().GetCode(), 0x627578u);
}

TEST_F(AntiTamperPageTest, ACancelledCheckLeavesThePageEditable) {
  ORVA_REQUIRE_PEER(Serve(true));
  Open();
  TypeKeys(L"open sesame");
  host_.Press(L"Next");
  ASSERT_TRUE(page_->IsChecking());
  // As the launcher reports a cancelled batch.
  page_->GetCheck().OnCancelled();
  EXPECT_FALSE(page_->IsChecking());
  EXPECT_FALSE(page_->GetConnectingRow()->IsVisibleInTree());
  EXPECT_FALSE(page_->GetErrorLine()->IsVisibleInTree());
  EXPECT_TRUE(Enabled(L"Next"));
  EXPECT_TRUE(Enabled(L"Back"));
  Release();
}

}  // namespace
}  // namespace OrvaInstaller
