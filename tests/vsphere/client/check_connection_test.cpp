// The installer's credentials check against the vSphere simulator over TLS.

#include <gtest/gtest.h>

#include "core/system/vsphere_connection_check.h"
#include "net/http/trust/machine_trust_anchors.h"
#include "platform/security/cert_store.h"
#include "support/machine_fixture.h"
#include "vsphere/client/vix_connection.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vcsim_peer.h"

namespace VsphereTest {
namespace {

using VirtualWareRaw::CheckConnection;
using VirtualWareRaw::ServerTrust;

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string HostParam(const Common::Error& error) {
  const char* host = error.GetNode()->type->GetTextParamA(error.GetNode(), "host");
  return host ? host : "";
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
  ASSERT_EQ(untrusted.GetCode(), VirtualWareRaw::kConnectErrorCode) << untrusted.GetFullTextUtf8();
  ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", NetTest::TestCa::Get().CaDer(), std::nullopt));
  for (int i = 0; i < 3; ++i) {
    const std::uint64_t reads = Http::Curl::MachineTrustAnchorReadsForTesting();
    const Common::Error error = CheckConnection(Wide(peer_.Host()), L"root", L"Secret-1");
    EXPECT_FALSE(error.IsSet()) << error.GetFullTextUtf8();
    EXPECT_EQ(Http::Curl::MachineTrustAnchorReadsForTesting(), reads + (i == 0 ? 1 : 0)) << "connection " << i;
  }
}

TEST_F(CheckConnectionTest, WrongPasswordIsInvalidLoginNamingTheHost) {
  ORVA_REQUIRE_PEER(StartPeer());
  const Common::Error error = CheckConnection(Wide(peer_.Host()), L"root", L"wrong", PinnedToTestCaServer());
  ASSERT_EQ(error.GetCode(), VirtualWareRaw::kInvalidLoginErrorCode) << error.GetFullTextUtf8();
  EXPECT_EQ(HostParam(error), peer_.Host());
  EXPECT_NE(error.GetText().find(Wide(peer_.Host())), std::wstring::npos);
  EXPECT_TRUE(VirtualWareRaw::IsFaultNamed(error.GetCause(), "InvalidLogin")) << error.GetFullTextUtf8();
  // No Logout follows a refused Login.
  EXPECT_EQ(peer_.Calls(), (std::vector<std::string>{"RetrieveServiceContent", "Login"}));
}

// Each case fails before any credentials are sent.
TEST_F(CheckConnectionTest, UntrustedServerIsConnectErrorNamingTheHost) {
  ORVA_REQUIRE_PEER(StartPeer({.testCaCertificate = false}));
  const struct {
    const char* name;
    ServerTrust trust;
  } cases[] = {
      {"machine store without the server's CA", ServerTrust{}},
      {"another pinned fingerprint", PinnedToTestCaServer()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Common::Error error = CheckConnection(Wide(peer_.Host()), L"root", L"Secret-1", c.trust);
    ASSERT_EQ(error.GetCode(), VirtualWareRaw::kConnectErrorCode) << error.GetFullTextUtf8();
    EXPECT_EQ(HostParam(error), peer_.Host());
  }
  EXPECT_TRUE(peer_.Calls().empty());
}

TEST_F(CheckConnectionTest, SkippedVerificationAcceptsAnyCertificate) {
  ORVA_REQUIRE_PEER(StartPeer({.testCaCertificate = false}));
  const Common::Error error = CheckConnection(Wide(peer_.Host()), L"root", L"Secret-1", ServerTrust::Unverified());
  EXPECT_FALSE(error.IsSet()) << error.GetFullTextUtf8();
}

// The installer's trust against the simulator's own self-signed certificate:
// a pin decides alone (skipping does not rescue a wrong one), else skipping
// accepts it, else the machine's stores refuse it. A refused host is sent no
// credentials.
TEST_F(CheckConnectionTest, TheInstallersTrustPinsSkipsOrLeavesItToTheMachine) {
  ORVA_REQUIRE_PEER(StartPeer({.testCaCertificate = false}));
  const std::string served = ServedSha256Fingerprint(peer_.Host());
  ASSERT_FALSE(served.empty()) << "no handshake with the simulator";
  const std::string other = Sha256FingerprintOf(NetTest::TestCa::Get().OtherPem());
  const struct {
    const char* name;
    VirtualWareRaw::ConnectionTrust trust;
    bool accepted;
  } cases[] = {
      {"the machine's stores", {}, false},
      {"skipped", {"", true}, true},
      {"the served certificate pinned", {served, false}, true},
      {"the served certificate pinned without colons, in lower case", {[&] {
         std::string bare;
         for (char c : served) {
           if (c != ':') bare.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
         }
         return bare;
       }(), false}, true},
      {"another certificate pinned", {other, false}, false},
      {"another certificate pinned and skipped", {other, true}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t callsBefore = peer_.Calls().size();
    const Common::Error error = VirtualWareRaw::CheckConnectionWithTrust(Wide(peer_.Host()), L"root", L"Secret-1", c.trust);
    if (c.accepted) {
      EXPECT_FALSE(error.IsSet()) << error.GetFullTextUtf8();
      EXPECT_EQ(peer_.Calls().size(), callsBefore + 3) << "RetrieveServiceContent, Login, Logout";
    } else {
      EXPECT_EQ(error.GetCode(), VirtualWareRaw::kConnectErrorCode) << error.GetFullTextUtf8();
      EXPECT_EQ(HostParam(error), peer_.Host());
      EXPECT_EQ(peer_.Calls().size(), callsBefore) << "nothing reaches a refused host";
    }
  }
}

TEST_F(CheckConnectionTest, ClosedPortIsConnectErrorNamingTheHost) {
  const std::string host = "127.0.0.1:" + std::to_string(NetTest::FreePort());
  const Common::Error error = CheckConnection(Wide(host), L"root", L"Secret-1");
  ASSERT_EQ(error.GetCode(), VirtualWareRaw::kConnectErrorCode) << error.GetFullTextUtf8();
  EXPECT_EQ(HostParam(error), host);
  EXPECT_EQ(error.GetCause().GetCode(), VirtualWareRaw::kSoapErrorCode);
}

// The check the core library hands out is this one: a log-in the host
// accepts, then the log-out of the dropped connection.
TEST(RegisteredConnectionCheckTest, IsTheVsphereLibrarysOwn) {
  const VirtualWareRaw::ConnectionCheck check = VirtualWareRaw::RegisteredConnectionCheck();
  ASSERT_NE(check, nullptr);
  SoapStandIn server(SessionReplies());
  const Common::Error error = check(Wide(server.Host()), L"root", L"pw", VirtualWareRaw::ConnectionTrust{});
  EXPECT_FALSE(error.IsSet()) << error.GetFullTextUtf8();
  EXPECT_EQ(server.Calls(), (std::vector<std::string>{"RetrieveServiceContent", "Login", "Logout"}));
}

}  // namespace
}  // namespace VsphereTest
