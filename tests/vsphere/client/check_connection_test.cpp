// The installer's credentials check against the vSphere simulator over TLS,
// and against peers that accept and then stall.

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "platform/security/machine_certificates.h"
#include "stdsoap2.h"
#include "platform/security/cert_store.h"
#include "support/free_port.h"
#include "support/machine_fixture.h"
#include "support/service_limits_scope.h"
#include "support/stalling_peer.h"
#include "vsphere/connection/connection_cancel.h"
#include "vsphere/client/vix_connection.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/vcsim_peer.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::CheckConnection;
using VirtualWareRaw::ServerTrust;
using TestSupport::StallingPeer;

// A failure guard only: a check that waits out the process's own limits
// (20 s to connect, 30 s of silence) runs past it.
constexpr std::chrono::seconds kPromptly{10};

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string TextParam(const Common::Error& error, const char* name) {
  const char* value = error.GetNode()->type->GetTextParamA(error.GetNode(), name);
  return value ? value : "";
}

// The check on a worker, as the installer runs it.
std::future<Common::Error> CheckOnWorker(const std::string& host,
                                         std::stop_token cancel = {}) {
  return std::async(std::launch::async, [host, cancel] {
    return CheckConnection(Wide(host), L"root", L"Secret-1", ServerTrust::Unverified(), cancel);
  });
}

class CheckConnectionTest : public ::testing::Test {
 protected:
  [[nodiscard]] NetTest::PeerProblem StartPeer(const VcsimPeer::Options& options = {}) { return peer_.Start(options); }
  ServerTrust PinnedToTestCaServer() const {
    return ServerTrust::Pinned(Sha256FingerprintOf(NetTest::TestCa::Get().Folder() + "/server.pem"));
  }

  TestMachine machine_;
  VcsimPeer peer_;
};

TEST_F(CheckConnectionTest, RightCredentialsLogInAndOutWithThreeCalls) {
  ORVA_REQUIRE_PEER(StartPeer());
  const Common::Error error = CheckConnection(Wide(peer_.Host()), L"root", L"Secret-1", PinnedToTestCaServer());
  EXPECT_FALSE(error.IsSet()) << error.GetFullTextUtf8();
  EXPECT_EQ(peer_.Calls(), (std::vector<std::string>{"RetrieveServiceContent", "Login", "Logout"}));
}

TEST_F(CheckConnectionTest, MachineCaStoreTrustsTheServerOfItsCa) {
  ORVA_REQUIRE_PEER(StartPeer());
  ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", NetTest::TestCa::Get().CaDer(), std::nullopt));
  const Common::Error error = CheckConnection(Wide(peer_.Host()), L"root", L"Secret-1");
  EXPECT_FALSE(error.IsSet()) << error.GetFullTextUtf8();
}

// The machine's stores are read once for any number of connections, and
// again when one of them changes.
TEST_F(CheckConnectionTest, ConnectionsShareTheMachineAnchorsUntilAStoreChanges) {
  ORVA_REQUIRE_PEER(StartPeer());
  const Common::Error untrusted = CheckConnection(Wide(peer_.Host()), L"root", L"Secret-1");
  ASSERT_EQ(untrusted.GetCode(), VirtualWareRaw::kUntrustedCertificateErrorCode) << untrusted.GetFullTextUtf8();
  ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", NetTest::TestCa::Get().CaDer(), std::nullopt));
  for (int i = 0; i < 3; ++i) {
    const std::uint64_t reads = Platform::MachineCertificateReadsForTesting();
    const Common::Error error = CheckConnection(Wide(peer_.Host()), L"root", L"Secret-1");
    EXPECT_FALSE(error.IsSet()) << error.GetFullTextUtf8();
    EXPECT_EQ(Platform::MachineCertificateReadsForTesting(), reads + (i == 0 ? 1 : 0)) << "connection " << i;
  }
}

TEST_F(CheckConnectionTest, WrongPasswordIsInvalidLoginNamingTheHost) {
  ORVA_REQUIRE_PEER(StartPeer());
  const Common::Error error = CheckConnection(Wide(peer_.Host()), L"root", L"wrong", PinnedToTestCaServer());
  ASSERT_EQ(error.GetCode(), VirtualWareRaw::kInvalidLoginErrorCode) << error.GetFullTextUtf8();
  EXPECT_EQ(TextParam(error, "host"), peer_.Host());
  EXPECT_NE(error.GetText().find(Wide(peer_.Host())), std::wstring::npos);
  EXPECT_TRUE(VirtualWareRaw::IsFaultNamed(error.GetCause(), "InvalidLogin")) << error.GetFullTextUtf8();
  // No Logout follows a refused Login.
  EXPECT_EQ(peer_.Calls(), (std::vector<std::string>{"RetrieveServiceContent", "Login"}));
}

// The simulator's own self-signed certificate: refused by the machine's
// stores as not trusted, refused by another pin as changed, accepted by its
// own pin (in any spelling) or with verification skipped, whatever the
// stores say. Each refusal names the host and the certificate the host
// showed, and sends no credentials.
TEST_F(CheckConnectionTest, ASelfSignedCertificateIsRefusedWithItsFingerprintUnlessPinnedOrSkipped) {
  ORVA_REQUIRE_PEER(StartPeer({.testCaCertificate = false}));
  const std::string served = ServedSha256Fingerprint(peer_.Host());
  ASSERT_FALSE(served.empty()) << "no handshake with the simulator";
  std::string bare;
  for (char c : served) {
    if (c != ':') bare.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  const struct {
    const char* name;
    ServerTrust trust;
    std::uint32_t code;  // 0: accepted
    const wchar_t* text;
  } cases[] = {
      {"the machine's stores", ServerTrust{}, VirtualWareRaw::kUntrustedCertificateErrorCode, L"' is not trusted."},
      {"another certificate pinned", PinnedToTestCaServer(), VirtualWareRaw::kCertificateChangedErrorCode,
       L"' has changed since it was trusted."},
      {"its certificate pinned", ServerTrust::Pinned(served), 0, L""},
      {"its certificate pinned without colons, in lower case", ServerTrust::Pinned(bare), 0, L""},
      {"verification skipped", ServerTrust::Unverified(), 0, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t callsBefore = peer_.Calls().size();
    const Common::Error error = CheckConnection(Wide(peer_.Host()), L"root", L"Secret-1", c.trust);
    if (c.code == 0) {
      EXPECT_FALSE(error.IsSet()) << error.GetFullTextUtf8();
      EXPECT_EQ(peer_.Calls().size(), callsBefore + 3) << "RetrieveServiceContent, Login, Logout";
      continue;
    }
    ASSERT_EQ(error.GetCode(), c.code) << error.GetFullTextUtf8();
    EXPECT_EQ(error.GetText(), L"The certificate of ESX(i) server '" + Wide(peer_.Host()) + c.text);
    EXPECT_EQ(TextParam(error, "host"), peer_.Host());
    EXPECT_EQ(TextParam(error, "fingerprint"), served);
    EXPECT_TRUE(VirtualWareRaw::IsSoapErrorCode(error.GetCause(), SOAP_SSL_ERROR)) << error.GetFullTextUtf8();
    EXPECT_EQ(peer_.Calls().size(), callsBefore) << "nothing reaches a refused host";
  }
}

TEST_F(CheckConnectionTest, ClosedPortIsConnectErrorNamingTheHost) {
  const std::string host = "127.0.0.1:" + std::to_string(NetTest::FreePort());
  const Common::Error error = CheckConnection(Wide(host), L"root", L"Secret-1");
  ASSERT_EQ(error.GetCode(), VirtualWareRaw::kConnectErrorCode) << error.GetFullTextUtf8();
  EXPECT_EQ(error.GetText(), L"Failed to connect to ESX(i) server '" + Wide(host) + L"'.");
  EXPECT_EQ(TextParam(error, "host"), host);
  EXPECT_EQ(error.GetCause().GetCode(), VirtualWareRaw::kSoapErrorCode);
}

struct StallCase {
  const char* name;
  StallingPeer::Stall stall;
};
const StallCase kStalls[] = {{"accepts and never answers", StallingPeer::Stall::kSilent},
                             {"stops in the middle of the handshake", StallingPeer::Stall::kInHandshake}};

// Without a time-out of its own the check takes the process's service
// limits (shortened here to a second): a stalled host ends as a connection
// failure, and the connection is closed.
TEST(CheckConnectionLimitsTest, AStalledHostEndsAtTheServiceLimits) {
  const TestSupport::ServiceLimitsScope limits({1, 120, 1, 1});
  for (const StallCase& c : kStalls) {
    SCOPED_TRACE(c.name);
    StallingPeer peer(c.stall);
    ASSERT_NE(peer.Port(), 0);
    std::future<Common::Error> check = CheckOnWorker(peer.Host());
    ASSERT_EQ(check.wait_for(kPromptly), std::future_status::ready) << "the check waits on";
    const Common::Error error = check.get();
    EXPECT_EQ(error.GetCode(), VirtualWareRaw::kConnectErrorCode) << error.GetFullTextUtf8();
    EXPECT_EQ(peer.Clients(), 1u);
    EXPECT_TRUE(peer.WaitForClosed(1, kPromptly));
  }
}

// The process's own limits hold (20 s and more); a cancel ends the check at
// once all the same, closing its connection, and a cancel made before the
// check starts lets it open none.
TEST(CheckConnectionCancelTest, ACancelEndsACheckStalledByItsHost) {
  for (const StallCase& c : kStalls) {
    SCOPED_TRACE(c.name);
    StallingPeer peer(c.stall);
    ASSERT_NE(peer.Port(), 0);
    std::stop_source cancel;
    std::future<Common::Error> check = CheckOnWorker(peer.Host(), cancel.get_token());
    ASSERT_TRUE(peer.WaitForClients(1, kPromptly)) << "the check never reached the host";
    cancel.request_stop();
    ASSERT_EQ(check.wait_for(kPromptly), std::future_status::ready) << "the check waits on";
    EXPECT_EQ(check.get().GetCode(), VirtualWareRaw::kConnectErrorCode);
    EXPECT_TRUE(peer.WaitForClosed(1, kPromptly));
  }
  StallingPeer peer(StallingPeer::Stall::kSilent);
  std::stop_source cancel;
  cancel.request_stop();
  std::future<Common::Error> check = CheckOnWorker(peer.Host(), cancel.get_token());
  ASSERT_EQ(check.wait_for(kPromptly), std::future_status::ready);
  EXPECT_EQ(check.get().GetCode(), VirtualWareRaw::kConnectErrorCode);
  EXPECT_EQ(peer.Clients(), 0u);
}

}  // namespace
}  // namespace VsphereTest
