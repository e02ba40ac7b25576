// The machine's stores as file signatures use them: ROOT anchors, CA
// supplies intermediates, a change counts at the next check, and a check
// decodes only the certificates its chain asks for.

#include "platform/linux/trust/trust_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/linux/trust/file_trust.h"
#include "platform/security/cert_store.h"
#include "platform/trust/win_trust.h"
#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/machine_fixture.h"
#include "support/pem_file.h"
#include "support/signing_fixture.h"

namespace {

using namespace Platform;
using SignTest::Format;
using SignTest::Variant;

std::uint32_t Check(const std::string& path) { return Detail::VerifyFileTrustAfresh(path).result; }

class FileTrustStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(SignTest::Fixtures::Problem());
    fixtures_ = SignTest::Fixtures::Get();
  }
  void TearDown() override { SetMachineCertificatesReadHookForTesting(nullptr); }

  std::vector<std::uint8_t> Der(const std::string& pem) const {
    return TestSupport::PemFileToDer(fixtures_->Folder() + "/" + pem);
  }

  TestMachine machine_;
  const SignTest::Fixtures* fixtures_ = nullptr;
};

// Of the host's roots the ROOT store is seeded with, a check decodes only the
// root its chain ends in, once while the stores are unchanged.
TEST_F(FileTrustStoreTest, AChainDecodesOnlyTheRootItNeeds) {
  const std::string signedFile = fixtures_->Path(Format::Pe, Variant::Valid);
  ASSERT_TRUE(CertAddToMachineStore("ROOT", fixtures_->CaDer(), std::nullopt));
  const auto certificates = CurrentMachineCertificates();
  ASSERT_TRUE(certificates);
  ASSERT_GT(certificates->Count(), 10u) << "ROOT holds the host's roots too";

  const std::uint64_t decodes = MachineCertificateDecodesForTesting();
  EXPECT_EQ(Check(signedFile), 0u);
  EXPECT_EQ(MachineCertificateDecodesForTesting(), decodes + 1);
  EXPECT_EQ(Check(signedFile), 0u);
  EXPECT_EQ(MachineCertificateDecodesForTesting(), decodes + 1) << "kept for the next check";
}

TEST_F(FileTrustStoreTest, EachChangeToRootCountsAtTheNextCheck) {
  const std::string signedFile = fixtures_->Path(Format::Msi, Variant::Valid);
  const std::vector<std::string> serverAuthOnly{"1.3.6.1.5.5.7.3.1"};
  struct Step {
    const char* change;
    std::function<bool()> make;
    std::uint32_t result;
  };
  const Step steps[] = {
      {"added", [&] { return CertAddToMachineStore("ROOT", fixtures_->CaDer(), std::nullopt); }, 0},
      // Usage properties do not restrict the anchors of file signatures.
      {"replaced for server authentication only",
       [&] { return CertAddToMachineStore("ROOT", fixtures_->CaDer(), serverAuthOnly); }, 0},
      {"deleted", [&] { return CertDeleteFromMachineStore("ROOT", fixtures_->CaDer()); }, CERT_E_CHAINING},
  };
  EXPECT_EQ(Check(signedFile), CERT_E_CHAINING) << "not trusted before";
  for (const Step& step : steps) {
    ASSERT_TRUE(step.make()) << step.change;
    EXPECT_EQ(Check(signedFile), step.result) << step.change;
  }
}

// Another process adds the root after the stores were read but before the
// index is kept: that check does not see it, the next one must.
TEST_F(FileTrustStoreTest, ARootAddedDuringTheReadIsTrustedAtTheNextCheck) {
  const std::string signedFile = fixtures_->Path(Format::Cab, Variant::Valid);
  EXPECT_EQ(Check(signedFile), CERT_E_CHAINING);  // seeds ROOT from the host
  ASSERT_TRUE(CertAddToMachineStore("ROOT", Der("other-ca.pem"), std::nullopt));  // so the next check reads

  bool added = false;
  SetMachineCertificatesReadHookForTesting([&] {
    if (!added) added = CertAddToMachineStore("ROOT", fixtures_->CaDer(), std::nullopt);
  });
  EXPECT_EQ(Check(signedFile), CERT_E_CHAINING) << "the read was over before the root came";
  SetMachineCertificatesReadHookForTesting(nullptr);
  ASSERT_TRUE(added);
  EXPECT_EQ(Check(signedFile), 0u);
}

// A leaf issued by an intermediate, signed into a program that carries only
// the leaf: the CA store supplies the intermediate, never an anchor.
TEST_F(FileTrustStoreTest, IntermediatesComeFromTheCaStoreAndAnchorsOnlyFromRoot) {
  const std::string dir = machine_.Folder();
  TestSupport::WriteFile(dir + "/mid.ext", "basicConstraints=critical,CA:TRUE\nkeyUsage=critical,keyCertSign\n");
  TestSupport::WriteFile(dir + "/leaf.ext", "basicConstraints=CA:FALSE\nextendedKeyUsage=codeSigning\n");
  auto issue = [&](const std::string& name, const std::string& subject, const std::string& issuer,
                   const std::string& extensions) {
    return SignTest::RunQuiet(dir, {"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                    "-nodes", "-keyout", name + ".key", "-out", name + ".csr", "-subj", subject}) &&
           SignTest::RunQuiet(dir, {"openssl", "x509", "-req", "-in", name + ".csr", "-CA", issuer + ".pem",
                                    "-CAkey", issuer + ".key", "-set_serial", "7", "-days", "30", "-extfile",
                                    extensions, "-out", name + ".pem"});
  };
  const std::string ca = fixtures_->Folder() + "/ca";
  ASSERT_TRUE(issue("mid", "/CN=Orva Test Intermediate", ca, "mid.ext"));
  ASSERT_TRUE(issue("leaf", "/CN=Orva Intermediate Signer", "mid", "leaf.ext"));
  ASSERT_TRUE(SignTest::RunQuiet(dir, {TestSupport::SignTool(), "--cert", "leaf.pem", "--key", "leaf.key", "--in",
                                       fixtures_->Path(Format::Elf, Variant::Unsigned), "--out", "signed"}));
  const std::string signedFile = dir + "/signed";
  const std::vector<std::uint8_t> mid = TestSupport::PemFileToDer(dir + "/mid.pem");

  struct Case {
    const char* name;
    std::vector<const char*> intermediates;  // of "mid", "ca"
    bool rootTrusted;
    std::uint32_t result;
    std::uint64_t decoded;
  };
  const Case cases[] = {
      {"no intermediate", {}, true, CERT_E_CHAINING, 0},
      {"the intermediate in CA", {"mid"}, true, 0, 2},
      {"the root in CA only", {"mid", "ca"}, false, CERT_E_UNTRUSTEDROOT, 2},
  };
  for (const Case& c : cases) {
    TestMachine machine;
    for (const char* name : c.intermediates) {
      ASSERT_TRUE(CertAddToMachineStore("CA", name == std::string("mid") ? mid : fixtures_->CaDer(), std::nullopt));
    }
    if (c.rootTrusted) {
      ASSERT_TRUE(CertAddToMachineStore("ROOT", fixtures_->CaDer(), std::nullopt));
    }
    const std::uint64_t decodes = MachineCertificateDecodesForTesting();
    EXPECT_EQ(Check(signedFile), c.result) << c.name;
    EXPECT_EQ(MachineCertificateDecodesForTesting(), decodes + c.decoded) << c.name;
  }
}

// Another CA's leaf, with that CA in the signature and in the CA store: the
// chain is whole but ends in a root the machine does not trust.
TEST_F(FileTrustStoreTest, AFileSignedUnderAnUntrustedRootIsRefused) {
  ASSERT_TRUE(CertAddToMachineStore("ROOT", fixtures_->CaDer(), std::nullopt));
  for (Format format : {Format::Pe, Format::Elf}) {
    SCOPED_TRACE(SignTest::FormatName(format));
    const std::string path = fixtures_->Path(format, Variant::UntrustedRoot);
    EXPECT_EQ(Check(path), CERT_E_UNTRUSTEDROOT);
    ASSERT_TRUE(CertAddToMachineStore("CA", Der("other-ca.pem"), std::nullopt));
    EXPECT_EQ(Check(path), CERT_E_UNTRUSTEDROOT) << "the CA store holds no anchors";
  }
}

}  // namespace
