// WinVerifyTrust on signed PE images, MSI packages, cabinets and ELF
// programs, each verdict checked against the reference tools.

#include "platform/trust/win_trust.h"

#include <gtest/gtest.h>

#include "platform/security/cert_store.h"
#include "platform/files/drive_map.h"
#include "platform/system/last_error.h"
#include "platform/trust/module_signature.h"
#include "platform/trust/file_signature.h"
#include "platform/linux/trust/file_trust.h"
#include "support/machine_fixture.h"
#include "support/file_text.h"
#include "support/signing_fixture.h"

namespace {

using namespace Platform;
using SignTest::Format;
using SignTest::Variant;

// Runs WinVerifyTrust over sample files of four formats and compares the result, and in places the
// last error, with what each state of file and store must give. Verify goes through the verify and
// close pair and hands back what the first call left. WinTrustTest supplies the samples and a test
// machine, whose ROOT store lacks the test CA until TrustTestCa adds it. Other tests build further
// signed forms, damage valid files, or count the digest passes behind the verdicts.
constexpr Format kFormats[] = {Format::Pe, Format::Msi, Format::Cab, Format::Elf};

struct Verdict {
  std::uint32_t result;
  std::uint32_t lastError;
  void* state;
};

Verdict Verify(const std::string& hostPath) {
  const std::wstring path = HostPathToWindows(hostPath);
  WINTRUST_FILE_INFO file;
  // The structure keeps only the pointer, so path has to outlive both WinVerifyTrust calls.
  file.pcwszFilePath = path.c_str();
  WINTRUST_DATA data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  // Braced initialisers are evaluated from left to right, so the last error and the state handle
  // are read right after the verify call, before the close call can change them.
  Verdict verdict{WinVerifyTrust(nullptr, &WINTRUST_ACTION_GENERIC_VERIFY_V2, &data), GetLastError(),
                  data.hWVTStateData};
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  // Closing must succeed and clear the handle whatever the verdict was, refused and missing files
  // included.
  EXPECT_EQ(WinVerifyTrust(nullptr, &WINTRUST_ACTION_GENERIC_VERIFY_V2, &data), 0u);
  EXPECT_EQ(data.hWVTStateData, nullptr);
  return verdict;
}

class WinTrustTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(SignTest::Fixtures::Problem());
    fixtures_ = SignTest::Fixtures::Get();
    ASSERT_NE(fixtures_, nullptr) << SignTest::Fixtures::Problem().reason;
  }

  // Without this the leaf's issuer cannot be found and even a valid sample gives CERT_E_CHAINING.
  void TrustTestCa() { ASSERT_TRUE(CertAddToMachineStore("ROOT", fixtures_->CaDer(), std::nullopt)); }

  TestMachine machine_;
  const SignTest::Fixtures* fixtures_ = nullptr;
};

TEST_F(WinTrustTest, VerdictsAgreeWithTheReferenceToolsForEveryFormat) {
  TrustTestCa();
  const struct {
    Variant variant;
    std::uint32_t result;
    std::uint32_t lastError;
  } cases[] = {
      {Variant::Valid, 0, 0},
      {Variant::Flipped, TRUST_E_BAD_DIGEST, TRUST_E_BAD_DIGEST},
      {Variant::UntrustedRoot, CERT_E_UNTRUSTEDROOT, CERT_E_UNTRUSTEDROOT},
      {Variant::Unsigned, TRUST_E_NOSIGNATURE, TRUST_E_NOSIGNATURE},
  };
  for (Format format : kFormats) {
    for (const auto& expected : cases) {
      const std::string path = fixtures_->Path(format, expected.variant);
      SCOPED_TRACE(path);
      const Verdict verdict = Verify(path);
      EXPECT_EQ(verdict.result, expected.result);
      EXPECT_EQ(verdict.lastError, expected.lastError);
      // The reference tool only says yes or no, so it must accept the Valid sample and reject the
      // other three variants, whatever their error code.
      EXPECT_EQ(SignTest::ReferenceVerifies(*fixtures_, format, path), expected.result == 0);
    }
  }
}

// The trust check and the signer query of one file share one pass over it;
// a rewritten file or a changed ROOT store is digested again.
TEST_F(WinTrustTest, AFileIsDigestedOnceForTheCheckAndItsSigner) {
  TrustTestCa();
  const std::string path = machine_.Folder() + "/package.msi";
  const std::string bytes = TestSupport::ReadFile(fixtures_->Path(Format::Msi, Variant::Valid));
  TestSupport::WriteFile(path, bytes);
  // Returns only the result code; the certificate is released at once because the test is about
  // the number of passes.
  auto signerOf = [&] {
    const CERT_CONTEXT* certificate = nullptr;
    const std::uint32_t result =
        MsiGetFileSignatureInformation(HostPathToWindows(path).c_str(), 0, &certificate, nullptr, nullptr);
    CertFreeCertificateContext(certificate);
    return result;
  };
  // The counter may already stand above 0, so each check compares with this starting value.
  const std::uint64_t before = Detail::FileTrustPassesForTesting();
  EXPECT_EQ(Verify(path).result, 0u);
  EXPECT_EQ(signerOf(), 0u);
  EXPECT_EQ(Verify(path).result, 0u);
  // Three calls, one pass: the first check digests the file, and the signer query and second check
  // reuse its outcome.
  EXPECT_EQ(Detail::FileTrustPassesForTesting(), before + 1);

  TestSupport::WriteFile(path, TestSupport::ReadFile(fixtures_->Path(Format::Msi, Variant::Flipped)));
  EXPECT_EQ(Verify(path).result, TRUST_E_BAD_DIGEST) << "a changed file is not judged by its old verdict";
  EXPECT_EQ(Detail::FileTrustPassesForTesting(), before + 2);
  // The CA is already in ROOT; adding it again with an empty usage list changes the store but not
  // the file, and that alone must cause the third pass.
  ASSERT_TRUE(CertAddToMachineStore("ROOT", fixtures_->CaDer(), std::vector<std::string>{}));
  Verify(path);
  EXPECT_EQ(Detail::FileTrustPassesForTesting(), before + 3) << "a changed ROOT store is read again";
}

TEST_F(WinTrustTest, WithoutTheCaInRootTheChainIsIncomplete) {
  // The signatures carry only the leaf: its issuer is nowhere to be found.
  for (Format format : kFormats) {
    SCOPED_TRACE(SignTest::FormatName(format));
    // Differs from CERT_E_UNTRUSTEDROOT, where the chain is complete but ends in a root that ROOT
    // does not hold.
    EXPECT_EQ(Verify(fixtures_->Path(format, Variant::Valid)).result, CERT_E_CHAINING);
  }
}

TEST_F(WinTrustTest, MoreSignedForms) {
  TrustTestCa();
  const std::string dir = fixtures_->Folder();
  // A 32-bit image, an MSI with the extended signature, an ELF signed by the
  // kernel's tool form (no certificates: the signer cannot be found).
  ASSERT_TRUE(SignTest::RunQuiet(dir, {"clang", "--target=i686-pc-windows-msvc", "-fuse-ld=lld", "-nostdlib",
                                       "-Wl,/entry:start", "-Wl,/subsystem:console", "-o", "tiny32.exe", "tiny.c"}));
  ASSERT_TRUE(SignTest::RunQuiet(dir, {"osslsigncode", "sign", "-certs", "leaf.pem", "-key", "leaf.key", "-h", "sha256",
                                       "-in", "tiny32.exe", "-out", "tiny32-signed.exe"}));
  ASSERT_TRUE(SignTest::RunQuiet(dir, {"osslsigncode", "sign", "-certs", "leaf.pem", "-key", "leaf.key", "-h", "sha1",
                                       "-add-msi-dse", "-in", fixtures_->Path(Format::Msi, Variant::Unsigned), "-out",
                                       "dse.msi"}));
  const std::string program = fixtures_->Path(Format::Elf, Variant::Unsigned);
  ASSERT_TRUE(SignTest::RunQuiet(dir, {"openssl", "cms", "-sign", "-binary", "-noattr", "-nocerts", "-md", "sha256",
                                       "-in", program, "-signer", "leaf.pem", "-inkey", "leaf.key", "-outform", "DER",
                                       "-out", "kernel.p7s"}));
  const std::string signature = TestSupport::ReadFile(dir + "/kernel.p7s");
  // Builds the appended form by hand: program, raw signature, then a trailer carrying the
  // signature's length.
  TestSupport::WriteFile(dir + "/kernel-form", TestSupport::ReadFile(program) + signature +
                                                 ModuleSignatureTrailer(static_cast<std::uint32_t>(signature.size())));

  EXPECT_EQ(Verify(dir + "/tiny32-signed.exe").result, 0u);
  EXPECT_EQ(Verify(dir + "/dse.msi").result, 0u);
  EXPECT_TRUE(SignTest::ReferenceVerifies(*fixtures_, Format::Msi, dir + "/dse.msi"));
  // The CA is trusted, but -nocerts left the leaf out of the signature, so there is no certificate
  // to check the signer with.
  EXPECT_EQ(Verify(dir + "/kernel-form").result, TRUST_E_NO_SIGNER_CERT);
}

TEST_F(WinTrustTest, DamagedSignaturesReadAsMissing) {
  TrustTestCa();
  const std::string dir = fixtures_->Folder();
  // Applies one change to a copy of the format's Valid sample and returns the path of the result,
  // so the samples stay whole for other tests.
  auto damaged = [&](Format format, const std::string& name, auto change) {
    std::string bytes = TestSupport::ReadFile(fixtures_->Path(format, Variant::Valid));
    change(bytes);
    TestSupport::WriteFile(dir + "/" + name, bytes);
    return dir + "/" + name;
  };
  // Writes the value in little-endian order: 0x7FFFFFFF at 44 puts FF FF FF into bytes 44 to 46
  // and 7F into 47. The buffer must reach at least to at + 4.
  auto put32 = [](std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
  };
  const std::string cases[] = {
      damaged(Format::Pe, "truncated.exe", [](std::string& b) { b.resize(b.size() - 10); }),
      damaged(Format::Pe, "headers-only.exe", [](std::string& b) { b.resize(0x40); }),
      damaged(Format::Msi, "half.msi", [](std::string& b) { b.resize(b.size() / 2); }),
      damaged(Format::Msi, "fat-loop.msi", [&](std::string& b) { put32(b, 0x4C, 0xFFFFFFF0); }),
      damaged(Format::Cab, "beyond.cab", [&](std::string& b) { put32(b, 44, 0x7FFFFFFF); }),
      damaged(Format::Cab, "short.cab", [](std::string& b) { b.resize(50); }),
      damaged(Format::Elf, "bad-length", [](std::string& b) { b[b.size() - 32] = '\x7F'; }),
      damaged(Format::Elf, "garbage-p7", [](std::string& b) {
        // The content's size is the offset of the signature's first byte. Overwriting 16 bytes
        // there keeps the file's length and trailer valid, so the file still splits and it is the
        // PKCS#7 parse that fails.
        auto parts = SplitModuleSignature(b);
        b.replace(parts->content.size(), 16, std::string(16, 'x'));
      }),
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    // The expected code is not TRUST_E_BAD_DIGEST: a signature that cannot be read counts as none,
    // even though the CA is trusted.
    EXPECT_EQ(Verify(path).result, TRUST_E_NOSIGNATURE);
  }
}

TEST(WinTrust, FilesThatCannotBeChecked) {
  TestMachine machine;
  const std::string text = machine.Folder() + "/notes.txt";
  TestSupport::WriteFile(text, "not a program\n");
  Verdict verdict = Verify(text);
  EXPECT_EQ(verdict.result, TRUST_E_SUBJECT_FORM_UNKNOWN);
  TestSupport::WriteFile(text, "");
  // An empty file has no leading bytes to tell a format by and gets the same answer as plain text.
  EXPECT_EQ(Verify(text).result, TRUST_E_SUBJECT_FORM_UNKNOWN);

  verdict = Verify(machine.Folder() + "/missing.exe");
  EXPECT_EQ(verdict.result, TRUST_E_NOSIGNATURE);
  // Here the two codes differ: the result says only that no signature was found, and the last
  // error tells that the file is missing.
  EXPECT_EQ(verdict.lastError, Win32::ERROR_FILE_NOT_FOUND);

  WINTRUST_DATA data;
  const GUID otherAction = {0x12345678, 0, 0, {0}};
  // The data names no file, yet the answer is about the action: an unknown action is refused
  // before the data is judged.
  EXPECT_EQ(WinVerifyTrust(nullptr, &otherAction, &data), TRUST_E_PROVIDER_UNKNOWN);
  EXPECT_EQ(WinVerifyTrust(nullptr, &WINTRUST_ACTION_GENERIC_VERIFY_V2, nullptr), Hr::E_INVALIDARG);
  data.dwUnionChoice = 2;  // a catalog
  EXPECT_EQ(WinVerifyTrust(nullptr, &WINTRUST_ACTION_GENERIC_VERIFY_V2, &data), Hr::E_INVALIDARG);
}

}  // namespace
