// The session against the vSphere simulator: thumbprint, clones and purges.

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include "soapH.h"
#include "support/machine_fixture.h"
#include "vsphere/connection/server_trust.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/vcsim_peer.h"

namespace VsphereTest {
namespace {

// Runs a real VixSupp session against a simulator and compares what it reports with the
// certificate file and the simulator's call list. Sha1Of computes the expected thumbprint from the
// PEM file on its own, and gives an empty string when the file cannot be opened. Open pins the
// SHA-256 fingerprint of that same server.pem, so the log-in and the thumbprint check rest on one
// certificate.
std::string Sha1Of(const std::string& pemFile) {
  std::FILE* file = std::fopen(pemFile.c_str(), "r");
  if (file == nullptr) return {};
  X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  X509_digest(certificate, EVP_sha1(), digest, &length);
  X509_free(certificate);
  return VirtualWareRaw::FormatThumbprint(digest, length);
}

class SessionPeerTest : public ::testing::Test {
 protected:
  void SetUp() override { ORVA_REQUIRE_PEER(peer_.Start({})); }
  std::unique_ptr<VirtualWareRaw::VixSupp> Open() {
    const std::string pem = NetTest::TestCa::Get().Folder() + "/server.pem";
    return VirtualWareRaw::CreateVixSupp(peer_.Host(), "root", "Secret-1", 10, false,
                                         VirtualWareRaw::ServerTrust::Pinned(Sha256FingerprintOf(pem)));
  }

  TestMachine machine_;
  VcsimPeer peer_;
};

TEST_F(SessionPeerTest, KnowsTheServerAndItsThumbprint) {
  auto session = Open();
  EXPECT_EQ(session->GetServerThumbprint(), Sha1Of(NetTest::TestCa::Get().Folder() + "/server.pem"));
  // A SHA-1 digest has 20 bytes: 40 hex digits and 19 separators make 59 characters.
  EXPECT_EQ(session->GetServerThumbprint().size(), 59u);
  EXPECT_FALSE(session->IsVirtualCenter());
  EXPECT_TRUE(session->TakeRelogonFlag());
  EXPECT_FALSE(session->TakeRelogonFlag());
  EXPECT_EQ(session->ResolveUrlHost("https://*/nfc/disk-0.vmdk"), "https://" + peer_.Host() + "/nfc/disk-0.vmdk");
}

TEST_F(SessionPeerTest, PurgeKeepsTheServiceContent) {
  auto session = Open();
  ns1__ServiceContent* content = &session->GetServiceContent();
  // A copy of the text, so the comparison after the purges does not depend on memory the session
  // manages.
  const std::string manager = content->sessionManager->__item;
  session->PurgeMemory();
  session->PurgeMemory();
  EXPECT_EQ(&session->GetServiceContent(), content);
  EXPECT_EQ(session->GetServiceContent().sessionManager->__item, manager);
}

TEST_F(SessionPeerTest, CloneSharesTheLogInAndOnlyTheSourceLogsOut) {
  {
    // The inner block ends the source session before the calls are compared, since its Logout is
    // sent on destruction. The clone goes first and adds a RetrieveServiceContent but neither a
    // Login nor a Logout.
    auto session = Open();
    auto clone = session->Clone();
    EXPECT_FALSE(clone->TakeRelogonFlag());
    clone.reset();
  }
  EXPECT_EQ(peer_.Calls(),
            (std::vector<std::string>{"RetrieveServiceContent", "Login", "RetrieveServiceContent", "Logout"}));
}

}  // namespace
}  // namespace VsphereTest
