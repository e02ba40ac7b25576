/*
 * Adds and removes the test CA in the ROOT store of a test machine and checks after each change
 * whether the test server's chain still verifies. Every check goes through ServerVerifies, which
 * has AttachMachineTrustAnchors fill the X509_STORE used for the verification. Two process-wide
 * counters, one of certificate reads and one of decodes, are compared before and after, so the
 * tests pin down the caching as well as the verdict.
 */
#include "net/http/trust/machine_trust_anchors.h"

#include <gtest/gtest.h>
#include <openssl/x509.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/security/cert_store.h"
#include "platform/security/machine_certificates.h"
#include "support/machine_fixture.h"
#include "support/peer_fixture.h"
#include "support/server_chain_check.h"

namespace {

using Platform::MachineCertificateDecodesForTesting;
using Platform::MachineCertificateReadsForTesting;

std::vector<std::uint8_t> Der(const std::string& name) { return NetTest::TestCa::Get().DerOf(name); }

// Whether the test server's certificate chains to an anchor of the machine.
bool ServerVerifies() {
  return NetTest::TestServerVerifies([](X509_STORE* store) { Http::Curl::AttachMachineTrustAnchors(store); });
}

class MachineTrustAnchorsTest : public ::testing::Test {
 protected:
  void SetUp() override { ORVA_REQUIRE_PEER(NetTest::TestCa::Problem()); }
  TestMachine machine_;
};

// Each kind of change made through the platform is what the next handshake
// trusts, even when it lands within the clock tick of the previous one.
TEST_F(MachineTrustAnchorsTest, EachChangeToAStoreIsTrustedAtTheNextHandshake) {
  const std::vector<std::string> codeSigning{"1.3.6.1.5.5.7.3.3"};
  const std::vector<std::string> serverAuth{"1.3.6.1.5.5.7.3.1"};
  struct Step {
    const char* change;
    std::function<bool()> make;
    bool verifies;
  };
  // The steps build on each other: the CA added by the first stays in ROOT until the last deletes
  // it, so they can't be reordered or run alone. The first step leaves the verdict at false, as it
  // was before, so there only the read counter shows that the change was noticed.
  const Step steps[] = {
      {"added to ROOT for code signing only",
       [&] { return Platform::CertAddToMachineStore("ROOT", Der("ca.pem"), codeSigning); }, false},
      {"replaced in place for server authentication",
       [&] { return Platform::CertAddToMachineStore("ROOT", Der("ca.pem"), serverAuth); }, true},
      {"replaced in place for code signing only again",
       [&] { return Platform::CertAddToMachineStore("ROOT", Der("ca.pem"), codeSigning); }, false},
      {"replaced in place with no property (ca.pem has no usage extension)",
       [&] { return Platform::CertAddToMachineStore("ROOT", Der("ca.pem"), std::nullopt); }, true},
      {"deleted from ROOT", [&] { return Platform::CertDeleteFromMachineStore("ROOT", Der("ca.pem")); }, false},
  };
  EXPECT_FALSE(ServerVerifies()) << "not trusted before";
  for (const Step& step : steps) {
    // Taken before the change, so a read made by the change itself would count too: one read is
    // allowed from here to the end of the step.
    const std::uint64_t reads = MachineCertificateReadsForTesting();
    ASSERT_TRUE(step.make()) << step.change;
    EXPECT_EQ(ServerVerifies(), step.verifies) << step.change;
    EXPECT_EQ(MachineCertificateReadsForTesting(), reads + 1) << step.change << ": read once";
    // Nothing has changed since the last check, so the same verdict must come without another
    // read.
    EXPECT_EQ(ServerVerifies(), step.verifies) << step.change;
    EXPECT_EQ(MachineCertificateReadsForTesting(), reads + 1) << step.change << ": and kept";
  }
}

// A chain decodes only the anchors it asks for, and the usage property (else
// the extension) still decides whether one may anchor a server.
TEST_F(MachineTrustAnchorsTest, ChainsDecodeOnlyTheAnchorsTheyNeedAndUsagesStillDecide) {
  struct Case {
    const char* name;
    std::optional<std::vector<std::string>> property;
    bool verifies;
  };
  const Case cases[] = {
      {"no property (ca.pem has no usage extension)", std::nullopt, true},
      {"server authentication", std::vector<std::string>{"1.3.6.1.5.5.7.3.1"}, true},
      {"code signing only", std::vector<std::string>{"1.3.6.1.5.5.7.3.3"}, false},
  };
  for (const Case& c : cases) {
    // A machine for each case, so the CA added in one case is gone in the next; the check below
    // relies on that.
    TestMachine machine;
    EXPECT_FALSE(ServerVerifies()) << c.name << ": not trusted before";
    ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", Der("ca.pem"), c.property)) << c.name;
    // Taken after the add, so only decoding done for the verification counts. The bound is an
    // upper one: no decode at all passes as well.
    const std::uint64_t decodes = MachineCertificateDecodesForTesting();
    EXPECT_EQ(ServerVerifies(), c.verifies) << c.name;
    EXPECT_LE(MachineCertificateDecodesForTesting(), decodes + 1) << c.name << ": only the issuer is decoded";
  }
}

}  // namespace
