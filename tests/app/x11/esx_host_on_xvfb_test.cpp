// The ESX host page of the built orva-setup under Xvfb, reached from the
// installation settings of a sample set whose tray monitor is the agent for
// VMware: a closed port says it failed to connect; the vSphere simulator's
// self-signed certificate is refused as not trusted, with a link that trusts
// it, after which the log-in passes and the summary comes back; the password
// typed reaches no file. A host that stalls the log-in (silent, or in the
// middle of the TLS handshake) does not hold the program: closed with the
// window's X and QUIT, it ends at once, though the log-in's own limits
// would keep it 20 s and more.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/files_holding.h"
#include "app/x11/forms_on_xvfb.h"
#include "support/free_port.h"
#include "support/sample_variant.h"
#include "support/stalling_peer.h"
#include "support/time_bounds.h"
#include "vsphere/vcsim_peer.h"

namespace {

using namespace WizardOnXvfb;
using TestSupport::StallingPeer;

// The ESX host page (page-esx-host): its three boxes, then the band under
// them where the red line and the offer to trust a certificate show.
constexpr Point kEsxHost{kPageLeft + 160, 104};
constexpr Point kEsxUser{kPageLeft + 160, 152};
constexpr Point kEsxPassword{kPageLeft + 160, 199};
constexpr std::int32_t kEsxMessageTop = 225;
constexpr std::int32_t kEsxMessageHeight = 30;
constexpr std::int32_t kEsxOfferTop = 255;
constexpr std::int32_t kEsxOfferBottom = 380;
// The summary's links, top to bottom: what to install, registration, the ESX host.
constexpr std::size_t kEsxBlockLink = 2;

constexpr char kEsxPasswordTyped[] = "esx-pw-5521";
// A failure guard only: the log-in's own limits are 20 s and more.
constexpr std::chrono::seconds kEsxEndsPromptly{10};

class EsxHostOnXvfb : public FormsOnXvfb {
 protected:
  void SetUp() override {
    FormsOnXvfb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const TestSupport::SampleVariant set(folder_.Path("set"));
    set.EditUnits("trayMonitor", "agentForEsx");
    set.EditUnits(R"(<field name="id" value="agentForEsx"/>)",
                  R"(<field name="id" value="agentForEsx"/><field name="settings.esxServer.host" value=""/>)"
                  R"(<field name="settings.esxServer.user" value=""/>)"
                  R"(<field name="settings.esxServer.password" value="" attributes="hidden"/>)");
    installationFiles_ = set.Folder();
  }

  // From the first page through the summary's ESX block; 0 when the page
  // never showed.
  std::uint32_t OpenEsxPage() {
    const std::uint32_t window = StartWizard();
    if (window == 0) return 0;
    const std::vector<Point> links = OpenSummary(window);
    if (links.size() <= kEsxBlockLink) return 0;
    Click(window, links[kEsxBlockLink]);
    return WaitForTitle(window, "page-esx-host").IsEmpty() ? 0 : window;
  }
  // Types the three texts and presses Done.
  void LogIn(std::uint32_t window, const std::string& host) {
    Retype(window, kEsxHost, host);
    Retype(window, kEsxUser, "root");
    Retype(window, kEsxPassword, kEsxPasswordTyped);
    Click(window, kLastButton);
  }
  // Waits until the page shows its red line, and the offer to trust the
  // host's certificate when `offer`; the trust link, {0, 0} without one.
  Point WaitForMessage(std::uint32_t window, bool offer) {
    std::vector<Point> links;
    const Platform::Image shown = WaitUntil(window, [&](const Platform::Image& image) {
      links = FindLinks(image, kPageLeft, kPageLeft + kPageWidth, kEsxOfferTop, kEsxOfferBottom);
      return !MessageRows(image, kPageLeft + 24, kEsxMessageTop, kPageWidth - 48, kEsxMessageHeight).Empty() &&
             links.size() == (offer ? 1u : 0u);
    });
    return shown.IsEmpty() || links.empty() ? Point{0, 0} : links.front();
  }
};

TEST_F(EsxHostOnXvfb, AClosedPortFailsAnUntrustedCertificateIsTrustedByItsLinkAndTheLogInPasses) {
  VsphereTest::VcsimPeer vcsim;
  ORVA_REQUIRE_PEER(vcsim.Start({.password = kEsxPasswordTyped, .testCaCertificate = false}));
  const std::string served = VsphereTest::ServedSha256Fingerprint(vcsim.Host());
  ASSERT_FALSE(served.empty()) << "no handshake with the simulator";
  const std::uint32_t window = OpenEsxPage();
  ASSERT_NE(window, 0u) << "the ESX host page never showed\n" << Log();

  const std::string closed = "127.0.0.1:" + std::to_string(NetTest::FreePort());
  LogIn(window, closed);
  ASSERT_TRUE(WaitForLog("Failed to connect to ESX(i) server '" + closed + "'.")) << Log();
  EXPECT_EQ(WaitForMessage(window, false).x, 0) << "a closed port is offered for trust\n" << Log();

  Retype(window, kEsxHost, vcsim.Host());
  Click(window, kLastButton);
  ASSERT_TRUE(WaitForLog("The certificate of ESX(i) server '" + vcsim.Host() + "' is not trusted.")) << Log();
  const Point trust = WaitForMessage(window, true);
  ASSERT_NE(trust.x, 0) << "no offer to trust the certificate\n" << Log();
  EXPECT_TRUE(vcsim.Calls().empty()) << "the credentials reached an untrusted host";

  Click(window, trust);
  ASSERT_TRUE(WaitForLog("The certificate of ESX(i) server '" + vcsim.Host() + "' is trusted by its SHA-256 "
                         "fingerprint " + served + "."))
      << Log();
  ASSERT_FALSE(WaitForTitle(window, "page-settings-summary").IsEmpty()) << "the log-in did not pass\n" << Log();
  EXPECT_EQ(vcsim.Calls(), (std::vector<std::string>{"RetrieveServiceContent", "Login", "Logout"}));
  EXPECT_EQ(TestSupport::FilesHolding(folder_.Path(), kEsxPasswordTyped), std::vector<std::string>{});
  EXPECT_EQ(TestSupport::FilesHolding(machine_.Root(), kEsxPasswordTyped), std::vector<std::string>{});
}

class EsxHostStalledOnXvfb : public EsxHostOnXvfb, public ::testing::WithParamInterface<StallingPeer::Stall> {};

TEST_P(EsxHostStalledOnXvfb, ClosingTheWizardDuringTheLogInEndsTheProgramAtOnce) {
  StallingPeer peer(GetParam());
  ASSERT_NE(peer.Port(), 0);
  const std::uint32_t window = OpenEsxPage();
  ASSERT_NE(window, 0u) << "the ESX host page never showed\n" << Log();
  LogIn(window, peer.Host());
  ASSERT_TRUE(peer.WaitForClients(1, kPageBound)) << "the log-in never reached the host\n" << Log();

  Click(window, kWindowClose);
  const std::uint32_t question = WaitForQuestion(window);
  ASSERT_NE(question, 0u) << "no exit question\n" << Log();
  const auto quit = std::chrono::steady_clock::now();
  ASSERT_NO_FATAL_FAILURE(AnswerQuit(question));
  const int exitCode = WaitEnd();
  const auto took = std::chrono::steady_clock::now() - quit;

  EXPECT_EQ(exitCode, 0) << Log();
  EXPECT_LT(took, TestSupport::Scaled(kEsxEndsPromptly)) << Log();
  EXPECT_TRUE(peer.WaitForClosed(1, kEsxEndsPromptly)) << "the log-in's connection was left open";
  EXPECT_NE(Log().find("Operation 'CheckESXServerCredentialsOperation' cancelled."), std::string::npos) << Log();
}

INSTANTIATE_TEST_SUITE_P(Hosts, EsxHostStalledOnXvfb,
                         ::testing::Values(StallingPeer::Stall::kSilent, StallingPeer::Stall::kInHandshake),
                         [](const ::testing::TestParamInfo<StallingPeer::Stall>& info) {
                           return std::string(info.param == StallingPeer::Stall::kSilent ? "Silent" : "InHandshake");
                         });

}  // namespace
