// The ESX host page logging in to the vSphere simulator on a worker: success
// stores the host and goes on, a refusal or an unreachable host says why and
// stores nothing; a host with a certificate of its own is offered for trust
// by its fingerprint, pinned for that host only by a log-in that passes, also
// in a run resumed after a restart; and a host that stalls neither holds the
// page nor keeps Back waiting.

#include "ui/wizard/esx/esx_host_page.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "installer/framework/command_line/apply_cmd_operation.h"
#include "installer/domain/units_test_support.h"
#include "installer/framework/settings/esx_server_settings.h"
#include "installer/framework/system/saved_settings.h"
#include "support/fake_cmd_logic.h"
#include "support/log_capture.h"
#include "support/message_pump.h"
#include "support/operation_error.h"
#include "support/service_limits_scope.h"
#include "support/specification_tables.h"
#include "support/stalling_peer.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/support/sample_logic.h"
#include "ui/wizard/support/settings_page_host.h"
#include "vsphere/vcsim_peer.h"

namespace OrvaInstaller {
namespace {

using SettingsTest::SettingsPageHost;
using TestSupport::StallingPeer;

const std::wstring kInvalidLoginTail = L"The user name or password is incorrect.";
const std::wstring kTrustLink = L"Trust this certificate";
const std::vector<std::wstring> kNothingPinned{L"", L""};
// A failure guard only: a check that waits out the process's own limits
// (20 s to connect, 30 s of silence) runs past it.
constexpr std::chrono::seconds kPromptly{10};

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

class EsxHostPageTest : public ::testing::Test {
 protected:
  // The sample set with the ESX agent's unit holding a stored host.
  void Open() {
    LoadUnits();
    ShowNewPage();
  }
  // The run goes on after a restart: its units saved as the restart saves
  // them, then the installation files' units (as Open gives them) with what
  // the saved configuration brings back, and a new page over them.
  void Resume() {
    const auto saved = DomainTest::ReadText(DomainTest::WriteText(*sample_.logic->GetSpecification(), true));
    page_->Hide();
    LoadUnits();
    ApplySavedSettings(*saved, sample_.logic->GetSpecification());
    ShowNewPage();
  }
  // The installation files' units. Their ESX unit hides the password from
  // saved configurations and has an empty pin, which a saved one replaces.
  void LoadUnits() {
    sample_.Initialize();
    const auto esx = TestSupport::MakeUnit({{"id", L"agentForEsx"},
                                            {"settings.esxServer.host", L"old.test"},
                                            {"settings.esxServer.user", L"old-user"},
                                            {"settings.esxServer.password", L"old-pass"},
                                            {"settings.esxServer.thumbprint", L""}});
    esx->SetPropertyAttributes("settings.esxServer.password", {L"hidden"});
    sample_.logic->GetSpecification()->Add(esx);
  }
  void ShowNewPage() {
    sample_.logic->SetUpLocalServices();
    page_ = new PageEsxHost(&host_, sample_.logic);
    host_.ShowAsWizard(page_);
  }
  // With the test CA's server certificate pinned in the unit.
  void OpenOnSimulator() {
    Open();
    Pin(VsphereTest::Sha256FingerprintOf(NetTest::TestCa::Get().Folder() + "/server.pem"));
  }
  // The unit's thumbprint, as installation files give it.
  void Pin(const std::string& fingerprint) {
    sample_.logic->GetSpecification()->Get(L"agentForEsx")->SetProperty("settings.esxServer.thumbprint",
                                                                        Wide(fingerprint));
  }
  // The unit's thumbprint and the host it belongs to; empty texts for what
  // the unit lacks.
  std::vector<std::wstring> Pinned() {
    const auto unit = sample_.logic->GetSpecification()->Get(L"agentForEsx");
    std::vector<std::wstring> pinned;
    for (const char* key : {"settings.esxServer.thumbprint", "settings.esxServer.thumbprintHost"}) {
      pinned.push_back(unit->HasProperty(key) ? unit->GetProperty(key) : L"");
    }
    return pinned;
  }
  // "skip-https-cert-verification" on the command line, applied to the
  // specification as the preparation applies it.
  void ApplySkipOption() {
    auto options = std::make_shared<TestSupport::FakeCmdLogic>([this] { return sample_.logic->GetSpecification(); });
    options->options = {{"skip-https-cert-verification", false, "installationFiles.settings.skipHttpsCertVerification"}};
    options->withoutValue = {"skip-https-cert-verification"};
    ApplyCmdOperation apply(options);
    ASSERT_FALSE(TestSupport::ExecuteForError(apply).IsSet());
  }
  void Submit(const std::wstring& host, const std::wstring& user, const std::wstring& password) {
    host_.Type(kEsxHostControl, host);
    host_.Type(kUserNameControl, user);
    host_.Type(kPasswordControl, password);
    host_.ClickButton(kSettingsDoneCommand);
  }
  void WaitForOutcome() {
    ASSERT_TRUE(host_.RunUntil([this] { return !page_->IsChecking(); })) << "the log-in never ended";
  }
  // Within the failure guard.
  bool EndsPromptly() {
    return TestSupport::PumpMessagesUntil([this] { return !page_->IsChecking(); }, kPromptly);
  }
  std::vector<std::wstring> Stored() {
    const auto settings = sample_.logic->GetESXServerSettings();
    return {settings->GetHost(), settings->GetUser(), settings->GetPassword()};
  }
  // The visible red line's text, or empty.
  std::wstring ErrorLine() {
    for (const PagesTest::Widget& widget : host_.Visible()) {
      if (widget.kind == "label" && (widget.text.rfind(L"Failed to connect", 0) == 0 ||
                                     widget.text.rfind(L"The certificate of", 0) == 0)) {
        return widget.text;
      }
    }
    return L"";
  }

  SettingsTest::SampleLogic sample_;
  SettingsPageHost host_;
  PageEsxHost* page_ = nullptr;
  VsphereTest::VcsimPeer peer_;
};

TEST_F(EsxHostPageTest, ARightLogInStoresTheHostAndTellsTheWizard) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  ORVA_REQUIRE_PEER(peer_.Start({}));
  TestSupport::LogCapture log;
  OpenOnSimulator();
  EXPECT_EQ(host_.Text(kEsxHostControl), L"old.test");
  Submit(Wide(peer_.Host()), L"root", L"Secret-1");
  EXPECT_TRUE(page_->IsChecking());
  EXPECT_TRUE(host_.Shows("label", L"Connecting..."));
  EXPECT_FALSE(host_.Button(kSettingsDoneCommand).enabled);
  EXPECT_TRUE(host_.Button(kBackCommand).enabled) << "Back cancels the log-in";
  WaitForOutcome();
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kSettingsAcceptedCommand}));
  EXPECT_EQ(Stored(), (std::vector<std::wstring>{Wide(peer_.Host()), L"root", L"Secret-1"}));
  EXPECT_FALSE(host_.Shows("label", L"Connecting..."));
  EXPECT_TRUE(host_.Button(kSettingsDoneCommand).enabled);
  EXPECT_EQ(peer_.Calls(), (std::vector<std::string>{"RetrieveServiceContent", "Login", "Logout"}));
  EXPECT_FALSE(log.All().empty()) << "the check is logged";
  EXPECT_EQ(log.All().find("Secret-1"), std::string::npos) << "the typed password reaches no log";
}

// A closed port is a connection failure, told apart from a certificate the
// host showed: no trust is offered.
TEST_F(EsxHostPageTest, ARefusedOrUnreachableHostSaysWhyAndKeepsTheStoredHost) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  ORVA_REQUIRE_PEER(peer_.Start({}));
  OpenOnSimulator();
  const struct {
    const char* name;
    std::wstring host, password, message;
  } cases[] = {
      {"wrong password", Wide(peer_.Host()), L"wrong",
       L"Failed to connect to ESX(i) server '" + Wide(peer_.Host()) + L"'. " + kInvalidLoginTail},
      // Nothing listens on port 1 of the loopback.
      {"unreachable", L"127.0.0.1:1", L"Secret-1", L"Failed to connect to ESX(i) server '127.0.0.1:1'."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_.commands.clear();
    Submit(c.host, L"root", c.password);
    WaitForOutcome();
    EXPECT_TRUE(host_.commands.empty());
    EXPECT_EQ(ErrorLine(), c.message);
    EXPECT_FALSE(host_.Shows("link", kTrustLink));
    EXPECT_TRUE(host_.Button(kSettingsDoneCommand).enabled);
    EXPECT_TRUE(host_.Button(kBackCommand).enabled);
    EXPECT_EQ(Stored(), (std::vector<std::wstring>{L"old.test", L"old-user", L"old-pass"}));
    host_.Type(kUserNameControl, L"root");
    EXPECT_EQ(ErrorLine(), L"") << "an edit hides the line";
  }
  host_.ClickButton(kBackCommand);
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kBackCommand}));
  EXPECT_EQ(Stored(), (std::vector<std::wstring>{L"old.test", L"old-user", L"old-pass"}));
}

// Most ESX hosts sign their own certificate, as the simulator does here: the
// page says the certificate is not trusted, shows its fingerprint and sends
// no credentials; trusting it logs in, and the log-in that passes stores the
// server with the certificate pinned for that host (logged).
TEST_F(EsxHostPageTest, AnUntrustedCertificateIsShownTrustedByALinkAndThenAccepted) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  ORVA_REQUIRE_PEER(peer_.Start({.testCaCertificate = false}));
  const std::string served = VsphereTest::ServedSha256Fingerprint(peer_.Host());
  ASSERT_EQ(served.size(), 95u) << "no handshake with the simulator";
  TestSupport::LogCapture log;
  Open();
  Submit(Wide(peer_.Host()), L"root", L"Secret-1");
  WaitForOutcome();
  EXPECT_EQ(ErrorLine(), L"The certificate of ESX(i) server '" + Wide(peer_.Host()) + L"' is not trusted.");
  EXPECT_TRUE(host_.ShowsText(L"SHA-256 fingerprint:\n" + Wide(served.substr(0, 47)) + L"\n" +
                              Wide(served.substr(48))));
  EXPECT_TRUE(host_.Shows("link", kTrustLink));
  EXPECT_TRUE(peer_.Calls().empty()) << "the credentials reached an untrusted host";
  EXPECT_TRUE(host_.commands.empty());
  EXPECT_EQ(Pinned(), kNothingPinned) << "nothing is trusted before the person says so";

  host_.ClickText(kTrustLink);
  EXPECT_FALSE(host_.Shows("link", kTrustLink));
  WaitForOutcome();
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kSettingsAcceptedCommand}));
  EXPECT_EQ(Stored(), (std::vector<std::wstring>{Wide(peer_.Host()), L"root", L"Secret-1"}));
  EXPECT_EQ(Pinned(), (std::vector<std::wstring>{Wide(served), Wide(peer_.Host())}));
  EXPECT_EQ(peer_.Calls(), (std::vector<std::string>{"RetrieveServiceContent", "Login", "Logout"}));
  EXPECT_NE(log.All().find("The certificate of ESX(i) server '" + peer_.Host() +
                           "' is trusted by its SHA-256 fingerprint " + served + "."),
            std::string::npos)
      << log.All();
  EXPECT_EQ(log.All().find("Secret-1"), std::string::npos) << "the typed password reaches no log";
}

// A certificate trusted on the page rides with the log-ins of its host until
// one passes: a refused password stores nothing, not even the certificate,
// and the right one then passes without asking again.
TEST_F(EsxHostPageTest, ATrustedCertificateIsStoredOnlyByALogInThatPasses) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  ORVA_REQUIRE_PEER(peer_.Start({.testCaCertificate = false}));
  const std::string served = VsphereTest::ServedSha256Fingerprint(peer_.Host());
  ASSERT_FALSE(served.empty()) << "no handshake with the simulator";
  Open();
  Submit(Wide(peer_.Host()), L"root", L"wrong");
  WaitForOutcome();
  host_.ClickText(kTrustLink);
  WaitForOutcome();
  EXPECT_EQ(ErrorLine(), L"Failed to connect to ESX(i) server '" + Wide(peer_.Host()) + L"'. " + kInvalidLoginTail);
  EXPECT_FALSE(host_.Shows("link", kTrustLink));
  EXPECT_TRUE(host_.commands.empty());
  EXPECT_EQ(Stored(), (std::vector<std::wstring>{L"old.test", L"old-user", L"old-pass"}));
  EXPECT_EQ(Pinned(), kNothingPinned);

  host_.Type(kPasswordControl, L"Secret-1");
  host_.ClickButton(kSettingsDoneCommand);
  WaitForOutcome();
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kSettingsAcceptedCommand}));
  EXPECT_EQ(Stored(), (std::vector<std::wstring>{Wide(peer_.Host()), L"root", L"Secret-1"}));
  EXPECT_EQ(Pinned(), (std::vector<std::wstring>{Wide(served), Wide(peer_.Host())}));
}

// Back right after trusting a certificate, whether its log-in is still
// running or has failed, leaves the stored settings as they were; the next
// visit offers the certificate again.
TEST_F(EsxHostPageTest, BackAfterTrustingACertificateStoresNothing) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  ORVA_REQUIRE_PEER(peer_.Start({.testCaCertificate = false}));
  Open();
  Submit(Wide(peer_.Host()), L"root", L"wrong");
  WaitForOutcome();
  host_.ClickText(kTrustLink);
  host_.ClickButton(kBackCommand);
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kBackCommand}));
  WaitForOutcome();
  EXPECT_EQ(Stored(), (std::vector<std::wstring>{L"old.test", L"old-user", L"old-pass"}));
  EXPECT_EQ(Pinned(), kNothingPinned);

  page_->Hide();
  host_.ShowAsWizard(page_);
  Submit(Wide(peer_.Host()), L"root", L"Secret-1");
  WaitForOutcome();
  EXPECT_TRUE(host_.Shows("link", kTrustLink));
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kBackCommand}));
}

// A certificate pinned on the page for one host comes back with the run
// resumed after a restart, for that host only: another host, whose
// certificate differs, is checked as an unpinned one and offered for trust.
TEST_F(EsxHostPageTest, AfterARestartAPinHoldsOnlyForTheHostItWasMadeFor) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  ORVA_REQUIRE_PEER(peer_.Start({.testCaCertificate = false}));
  VsphereTest::VcsimPeer other;
  ORVA_REQUIRE_PEER(other.Start({}));
  Open();
  Submit(Wide(peer_.Host()), L"root", L"Secret-1");
  WaitForOutcome();
  host_.ClickText(kTrustLink);
  WaitForOutcome();
  ASSERT_EQ(host_.commands, (std::vector<std::uint32_t>{kSettingsAcceptedCommand}));
  const std::vector<std::wstring> pinned = Pinned();

  Resume();
  EXPECT_EQ(host_.Text(kEsxHostControl), Wide(peer_.Host()));
  EXPECT_EQ(Pinned(), pinned);
  host_.commands.clear();
  Submit(Wide(other.Host()), L"root", L"Secret-1");
  WaitForOutcome();
  EXPECT_EQ(ErrorLine(), L"The certificate of ESX(i) server '" + Wide(other.Host()) + L"' is not trusted.");
  EXPECT_TRUE(host_.Shows("link", kTrustLink));
  EXPECT_TRUE(other.Calls().empty()) << "the credentials reached an untrusted host";

  Submit(Wide(peer_.Host()), L"root", L"Secret-1");
  WaitForOutcome();
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kSettingsAcceptedCommand})) << "its own host keeps its pin";
}

// A pin the installation files give decides alone: the host's own
// certificate is accepted, another one is refused as changed, with no offer
// to trust it, even with the option that skips the check; the option alone
// accepts any certificate.
TEST_F(EsxHostPageTest, APinnedCertificateDecidesAndAChangedOneIsRefused) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  ORVA_REQUIRE_PEER(peer_.Start({.testCaCertificate = false}));
  Open();
  const std::string served = VsphereTest::ServedSha256Fingerprint(peer_.Host());
  ASSERT_FALSE(served.empty()) << "no handshake with the simulator";
  const std::string other = VsphereTest::Sha256FingerprintOf(NetTest::TestCa::Get().OtherPem());
  const std::wstring changed =
      L"The certificate of ESX(i) server '" + Wide(peer_.Host()) + L"' has changed since it was trusted.";
  const struct {
    const char* name;
    std::string pin;
    bool option;
    bool accepted;
  } cases[] = {
      {"another certificate pinned", other, false, false},
      {"its certificate pinned", served, false, true},
      {"the option", "", true, true},
      {"another certificate pinned, with the option", other, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pin(c.pin);
    if (c.option) ApplySkipOption();
    host_.commands.clear();
    const std::size_t callsBefore = peer_.Calls().size();
    Submit(Wide(peer_.Host()), L"root", L"Secret-1");
    WaitForOutcome();
    if (c.accepted) {
      EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kSettingsAcceptedCommand}));
      EXPECT_EQ(ErrorLine(), L"");
      EXPECT_EQ(Stored(), (std::vector<std::wstring>{Wide(peer_.Host()), L"root", L"Secret-1"}));
    } else {
      EXPECT_TRUE(host_.commands.empty());
      EXPECT_EQ(ErrorLine(), changed);
      EXPECT_FALSE(host_.Shows("link", kTrustLink));
      EXPECT_EQ(peer_.Calls().size(), callsBefore) << "the credentials reached an untrusted host";
    }
    sample_.logic->GetSpecification()->Get(L"installationFiles")->SetProperty("settings.skipHttpsCertVerification",
                                                                             L"0");
    sample_.logic->GetESXServerSettings()->SetServer(L"old.test", L"old-user", L"old-pass");
  }
}

// A host that accepts and then says nothing, or stops in the middle of the
// handshake, ends at the service limits (shortened here to a second) as a
// connection failure.
TEST_F(EsxHostPageTest, AStalledHostShowsTheConnectionFailure) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  const TestSupport::ServiceLimitsScope limits({1, 120, 1, 1});
  Open();
  for (const StallingPeer::Stall stall : {StallingPeer::Stall::kSilent, StallingPeer::Stall::kInHandshake}) {
    SCOPED_TRACE(static_cast<int>(stall));
    StallingPeer peer(stall);
    ASSERT_NE(peer.Port(), 0);
    Submit(Wide(peer.Host()), L"root", L"Secret-1");
    ASSERT_TRUE(EndsPromptly()) << "the page waits on";
    EXPECT_EQ(ErrorLine(), L"Failed to connect to ESX(i) server '" + Wide(peer.Host()) + L"'.");
    EXPECT_FALSE(host_.Shows("link", kTrustLink));
    EXPECT_TRUE(host_.Button(kSettingsDoneCommand).enabled);
    EXPECT_TRUE(host_.commands.empty());
  }
}

// With the process's own limits (20 s and more), Back during a log-in goes
// back at once; the log-in is cancelled, its connection closed, and nothing
// is stored.
TEST_F(EsxHostPageTest, BackDuringALogInGoesBackAtOnceAndEndsIt) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  StallingPeer peer(StallingPeer::Stall::kInHandshake);
  ASSERT_NE(peer.Port(), 0);
  Open();
  Submit(Wide(peer.Host()), L"root", L"Secret-1");
  ASSERT_TRUE(peer.WaitForClients(1, kPromptly)) << "the log-in never reached the host";
  host_.ClickButton(kBackCommand);
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kBackCommand}));
  ASSERT_TRUE(EndsPromptly()) << "the cancelled log-in waits on";
  EXPECT_TRUE(peer.WaitForClosed(1, kPromptly));
  EXPECT_EQ(ErrorLine(), L"");
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kBackCommand}));
  EXPECT_EQ(Stored(), (std::vector<std::wstring>{L"old.test", L"old-user", L"old-pass"}));
}

TEST_F(EsxHostPageTest, TheRefusedCredentialsMessageIsFoundDeepInTheChain) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  Open();
  Common::Error refused(COMMON_ERROR_LOCATION, 0x53012B,
                        L"Failed to connect to ESX(i) server 'deep.test'. The user name or password is incorrect.");
  Common::Error top(COMMON_ERROR_LOCATION, 0x530001, L"Failed to connect to ESX(i) server 'deep.test'.");
  Common::Error middle(COMMON_ERROR_LOCATION, 0x530002, L"in between");
  middle.SetCause(refused);
  top.SetCause(middle);
  page_->GetCheck().OnError(top);
  EXPECT_EQ(ErrorLine(), L"Failed to connect to ESX(i) server 'deep.test'. " + kInvalidLoginTail);
}

TEST_F(EsxHostPageTest, DoneWaitsForAllThreeTexts) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  Open();
  EXPECT_TRUE(host_.Button(kSettingsDoneCommand).enabled);
  for (std::uint32_t emptied : {kEsxHostControl, kUserNameControl, kPasswordControl}) {
    SCOPED_TRACE(emptied);
    host_.Type(emptied, L"");
    EXPECT_FALSE(host_.Button(kSettingsDoneCommand).enabled);
    host_.ClickButton(kSettingsDoneCommand);
    EXPECT_FALSE(page_->IsChecking());
    host_.Type(emptied, L"x");
    EXPECT_TRUE(host_.Button(kSettingsDoneCommand).enabled);
  }
}

}  // namespace
}  // namespace OrvaInstaller
