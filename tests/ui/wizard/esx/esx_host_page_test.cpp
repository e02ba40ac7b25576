// The ESX host page logging in to the vSphere simulator on a worker: success
// stores the host and goes on, a refusal or an unreachable host says why and
// stores nothing; a host with a certificate of its own is trusted only by a
// pinned thumbprint or the option that skips the check.

#include "ui/wizard/esx/esx_host_page.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "installer/framework/command_line/apply_cmd_operation.h"
#include "installer/framework/settings/esx_server_settings.h"
#include "support/fake_cmd_logic.h"
#include "support/log_capture.h"
#include "support/operation_error.h"
#include "support/specification_tables.h"
#include "ui/wizard/frame/wizard_base.h"
#include "ui/wizard/support/sample_logic.h"
#include "ui/wizard/support/settings_page_host.h"
#include "vsphere/client/vix_connection.h"
#include "vsphere/vcsim_peer.h"

namespace OrvaInstaller {
namespace {

using SettingsTest::SettingsPageHost;

const std::wstring kInvalidLoginTail = L"The user name or password is incorrect.";

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

class EsxHostPageTest : public ::testing::Test {
 protected:
  // The sample set with the ESX agent's unit holding `stored`, and the check
  // of the connection through `check`.
  void Open(ESXConnectionCheck check) {
    sample_.Initialize();
    sample_.logic->GetSpecification()->Add(TestSupport::MakeUnit({{"id", L"agentForEsx"},
                                                                  {"settings.esxServer.host", L"old.test"},
                                                                  {"settings.esxServer.user", L"old-user"},
                                                                  {"settings.esxServer.password", L"old-pass"}}));
    sample_.logic->SetESXConnectionCheck(std::move(check));
    sample_.logic->SetUpLocalServices();
    page_ = new PageEsxHost(&host_, sample_.logic);
    host_.ShowAsWizard(page_);
  }
  // The vSphere library's check, as the wizard gives it, with the test CA's
  // server certificate pinned in the unit.
  void OpenOnSimulator() {
    Open(&VirtualWareRaw::CheckConnectionWithTrust);
    Pin(VsphereTest::Sha256FingerprintOf(NetTest::TestCa::Get().Folder() + "/server.pem"));
  }
  void Pin(const std::string& fingerprint) {
    sample_.logic->GetSpecification()->Get(L"agentForEsx")->SetProperty(
        "settings.esxServer.thumbprint", std::wstring(fingerprint.begin(), fingerprint.end()));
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
  std::vector<std::wstring> Stored() {
    const auto settings = sample_.logic->GetESXServerSettings();
    return {settings->GetHost(), settings->GetUser(), settings->GetPassword()};
  }
  // The visible red line's text, or empty.
  std::wstring ErrorLine() {
    for (const PagesTest::Widget& widget : host_.Visible()) {
      if (widget.kind == "label" && widget.text.rfind(L"Failed to connect", 0) == 0) return widget.text;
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
  EXPECT_FALSE(host_.Button(kBackCommand).enabled);
  WaitForOutcome();
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kSettingsAcceptedCommand}));
  EXPECT_EQ(Stored(), (std::vector<std::wstring>{Wide(peer_.Host()), L"root", L"Secret-1"}));
  EXPECT_FALSE(host_.Shows("label", L"Connecting..."));
  EXPECT_TRUE(host_.Button(kSettingsDoneCommand).enabled);
  EXPECT_EQ(peer_.Calls(), (std::vector<std::string>{"RetrieveServiceContent", "Login", "Logout"}));
  EXPECT_FALSE(log.All().empty()) << "the check is logged";
  EXPECT_EQ(log.All().find("Secret-1"), std::string::npos) << "the typed password reaches no log";
}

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
// page's check refuses it and sends no credentials, unless the unit pins its
// thumbprint or the option skips the check; a wrong pin is refused even with
// the option.
TEST_F(EsxHostPageTest, AHostSigningItsOwnCertificateIsTrustedByAPinOrTheOption) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  ORVA_REQUIRE_PEER(peer_.Start({.testCaCertificate = false}));
  Open(&VirtualWareRaw::CheckConnectionWithTrust);
  const std::string served = VsphereTest::ServedSha256Fingerprint(peer_.Host());
  ASSERT_FALSE(served.empty()) << "no handshake with the simulator";
  const std::string other = VsphereTest::Sha256FingerprintOf(NetTest::TestCa::Get().OtherPem());
  const std::wstring refused = L"Failed to connect to ESX(i) server '" + Wide(peer_.Host()) + L"'.";
  const struct {
    const char* name;
    std::string pin;
    bool option;
    bool accepted;
  } cases[] = {
      {"neither", "", false, false},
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
      EXPECT_EQ(ErrorLine(), refused);
      EXPECT_EQ(peer_.Calls().size(), callsBefore) << "the credentials reached an untrusted host";
    }
    sample_.logic->GetSpecification()->Get(L"installationFiles")->SetProperty("settings.skipHttpsCertVerification",
                                                                             L"0");
    sample_.logic->GetESXServerSettings()->SetServer(L"old.test", L"old-user", L"old-pass");
  }
}

TEST_F(EsxHostPageTest, TheRefusedCredentialsMessageIsFoundDeepInTheChain) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  Open([](const std::wstring&, const std::wstring&, const std::wstring&, const VirtualWareRaw::ConnectionTrust&) {
    Common::Error refused(COMMON_ERROR_LOCATION, 0x53012B,
                          L"Failed to connect to ESX(i) server 'deep.test'. The user name or password is incorrect.");
    Common::Error top(COMMON_ERROR_LOCATION, 0x530001, L"Failed to connect to ESX(i) server 'deep.test'.");
    Common::Error middle(COMMON_ERROR_LOCATION, 0x530002, L"in between");
    middle.SetCause(refused);
    top.SetCause(middle);
    return top;
  });
  Submit(L"deep.test", L"u", L"p");
  WaitForOutcome();
  EXPECT_EQ(ErrorLine(), L"Failed to connect to ESX(i) server 'deep.test'. " + kInvalidLoginTail);
}

// The logic looks its check up when the page's check runs: one set after the
// services were set up is the one run.
TEST_F(EsxHostPageTest, ACheckSetAfterTheServicesAreSetUpIsTheOneRun) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  std::vector<std::string> runs;
  auto check = [&runs](const char* name) {
    return [&runs, name](const std::wstring& host, const std::wstring&, const std::wstring&,
                         const VirtualWareRaw::ConnectionTrust&) {
      runs.push_back(name + (" " + std::string(host.begin(), host.end())));
      return Common::Error();
    };
  };
  Open(check("set first"));
  sample_.logic->SetESXConnectionCheck(check("set later"));
  Submit(L"later.test", L"root", L"Secret-1");
  WaitForOutcome();
  EXPECT_EQ(runs, std::vector<std::string>{"set later later.test"});
  EXPECT_EQ(host_.commands, (std::vector<std::uint32_t>{kSettingsAcceptedCommand}));
}

TEST_F(EsxHostPageTest, DoneWaitsForAllThreeTexts) {
  ORVA_REQUIRE_PEER(SettingsTest::SampleLogic::Problem());
  int checks = 0;
  Open([&checks](const std::wstring&, const std::wstring&, const std::wstring&, const VirtualWareRaw::ConnectionTrust&) {
    ++checks;
    return Common::Error();
  });
  EXPECT_TRUE(host_.Button(kSettingsDoneCommand).enabled);
  for (std::uint32_t emptied : {kEsxHostControl, kUserNameControl, kPasswordControl}) {
    SCOPED_TRACE(emptied);
    host_.Type(emptied, L"");
    EXPECT_FALSE(host_.Button(kSettingsDoneCommand).enabled);
    host_.ClickButton(kSettingsDoneCommand);
    host_.Type(emptied, L"x");
    EXPECT_TRUE(host_.Button(kSettingsDoneCommand).enabled);
  }
  EXPECT_EQ(checks, 0);
}

}  // namespace
}  // namespace OrvaInstaller
