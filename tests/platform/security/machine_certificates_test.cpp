// The shared index of the CA and ROOT stores: read once while the stores are
// unchanged, read again after any change (even one made during the read),
// and a certificate decoded only when a chain asks for its subject and the
// asker's rule takes it.

#include "platform/security/machine_certificates.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "support/pem_file.h"
#include "support/peer_fixture.h"
#include "support/server_chain_check.h"
#include "support/spawn.h"

namespace {

using namespace Platform;

std::vector<std::uint8_t> TestCaDer(const std::string& name) { return NetTest::TestCa::Get().DerOf(name); }

// Takes the certificates of one store, counting how often it is asked.
class CountingStoreRule final : public MachineCertificateRule {
 public:
  explicit CountingStoreRule(std::string store) : store_(std::move(store)) {}
  bool Accepts(const MachineCertificate& certificate) const override {
    ++asked_;
    return certificate.store == store_;
  }
  int Asked() const { return asked_; }

 private:
  std::string store_;
  mutable int asked_ = 0;
};

// Whether the test server's certificate chains to what the rule takes.
bool ServerVerifies(const MachineCertificates& certificates, const MachineCertificateRule& rule) {
  return NetTest::TestServerVerifies([&](X509_STORE* store) { certificates.AttachTo(store, rule); });
}

class MachineCertificatesTest : public ::testing::Test {
 protected:
  void SetUp() override { ORVA_REQUIRE_PEER(NetTest::TestCa::Problem()); }
  void TearDown() override { SetMachineCertificatesReadHookForTesting(nullptr); }

  TestMachine machine_;
};

TEST_F(MachineCertificatesTest, ReadOnceUntilAStoreChanges) {
  const auto first = CurrentMachineCertificates();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->ReadError(), 0u);
  EXPECT_GT(first->Count(), 0u) << "ROOT is seeded from the host";
  const std::uint64_t reads = MachineCertificateReadsForTesting();
  for (int check = 0; check < 5; ++check) EXPECT_EQ(CurrentMachineCertificates(), first);
  EXPECT_EQ(MachineCertificateReadsForTesting(), reads);

  for (const char* store : {"CA", "ROOT"}) {
    const auto before = CurrentMachineCertificates();
    ASSERT_TRUE(CertAddToMachineStore(store, TestCaDer("ca.pem"), std::nullopt)) << store;
    const auto after = CurrentMachineCertificates();
    EXPECT_NE(after, before) << store;
    EXPECT_EQ(after->Count(), before->Count() + 1) << store;
    EXPECT_EQ(CurrentMachineCertificates(), after) << store << ": and kept";
  }
  EXPECT_EQ(MachineCertificateReadsForTesting(), reads + 2);
}

// Another process adds a certificate after the folder was read but before
// the index is kept: the index lacks it, so the next call must read again
// rather than take the kept one as current.
TEST_F(MachineCertificatesTest, ACertificateAddedDuringTheReadIsSeenAtTheNextCall) {
  const CountingStoreRule roots("ROOT");
  CurrentMachineCertificates();  // seeds ROOT from the host
  ASSERT_TRUE(CertAddToMachineStore("ROOT", TestCaDer("other.pem"), std::nullopt));  // so the next call reads

  bool added = false;
  SetMachineCertificatesReadHookForTesting([&] {
    if (!added) added = CertAddToMachineStore("ROOT", TestCaDer("ca.pem"), std::nullopt);
  });
  const auto during = CurrentMachineCertificates();
  SetMachineCertificatesReadHookForTesting(nullptr);
  ASSERT_TRUE(added);
  ASSERT_TRUE(during);
  EXPECT_FALSE(ServerVerifies(*during, roots)) << "the read was over before the certificate came";

  const auto next = CurrentMachineCertificates();
  ASSERT_TRUE(next);
  EXPECT_NE(next, during);
  EXPECT_EQ(next->Count(), during->Count() + 1);
  EXPECT_TRUE(ServerVerifies(*next, roots));
}

// Of the host's many roots, a chain decodes only its own issuer, once for
// the index, and only when the rule takes it; each rule is asked once per
// certificate and keeps its own verdict.
TEST_F(MachineCertificatesTest, AChainDecodesOnlyTheIssuerItAsksForThatTheRuleTakes) {
  ASSERT_TRUE(CertAddToMachineStore("CA", TestCaDer("ca.pem"), std::nullopt));
  const auto certificates = CurrentMachineCertificates();
  ASSERT_TRUE(certificates);
  ASSERT_GT(certificates->Count(), 2u);
  const CountingStoreRule roots("ROOT");
  const CountingStoreRule intermediates("CA");

  const std::uint64_t decodes = MachineCertificateDecodesForTesting();
  EXPECT_FALSE(ServerVerifies(*certificates, roots)) << "the CA is not in ROOT";
  EXPECT_EQ(roots.Asked(), 1) << "only the certificate with the asked subject";
  EXPECT_EQ(MachineCertificateDecodesForTesting(), decodes) << "refused, so not decoded";

  EXPECT_TRUE(ServerVerifies(*certificates, intermediates));
  EXPECT_TRUE(ServerVerifies(*certificates, intermediates));
  EXPECT_EQ(intermediates.Asked(), 1);
  EXPECT_EQ(MachineCertificateDecodesForTesting(), decodes + 1) << "decoded once for the index";
  EXPECT_FALSE(ServerVerifies(*certificates, roots)) << "a rule keeps its own verdict";
  EXPECT_EQ(roots.Asked(), 1);
}

// Names compare as OpenSSL compares them, folding case and spacing: the
// CA's key under its name in capitals still anchors the server's chain.
TEST_F(MachineCertificatesTest, ASubjectSpelledOtherwiseStillMatchesTheNameAskedFor) {
  const std::string reissued = machine_.Folder() + "/reissued.pem";
  const std::vector<std::string> make = {"openssl", "req", "-x509", "-key", NetTest::TestCa::Get().Folder() + "/ca.key",
                                         "-subj", "/CN=ORVA  TEST CA", "-days", "30", "-out", reissued,
                                         "-addext", "basicConstraints=critical,CA:TRUE"};
  const TestSupport::ProgramResult made = TestSupport::RunProgram(make);
  ASSERT_TRUE(made.Succeeded()) << made.Describe(make);
  const CountingStoreRule roots("ROOT");
  ASSERT_FALSE(ServerVerifies(*CurrentMachineCertificates(), roots));
  ASSERT_TRUE(CertAddToMachineStore("ROOT", TestSupport::PemFileToDer(reissued), std::nullopt));
  EXPECT_TRUE(ServerVerifies(*CurrentMachineCertificates(), roots));
}

}  // namespace
