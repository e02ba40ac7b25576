// MsiGetFileSignatureInformation and the signer's simple display name, on
// the signed sample files.

#include "platform/trust/file_signature.h"

#include <gtest/gtest.h>

#include "platform/trust/cert_name.h"
#include "platform/files/drive_map.h"
#include "platform/trust/win_trust.h"
#include "support/machine_fixture.h"
#include "support/signing_fixture.h"

namespace {

using namespace Platform;
using SignTest::Format;
using SignTest::Variant;

// Asks who signed each sample file and compares the result code and display name with a table.
// Signer makes the call, turns the certificate into a name and frees it, so its callers hold no
// certificate. The first test runs it over four formats and five pairs of variant and flags; the
// second calls the function directly with a missing file and with arguments it must refuse.
struct SignerAnswer {
  std::uint32_t result;
  std::wstring name;  // the signer's simple display name when a certificate came
};

SignerAnswer Signer(const std::string& hostPath, std::uint32_t flags) {
  const std::wstring path = HostPathToWindows(hostPath);
  const CERT_CONTEXT* certificate = nullptr;
  SignerAnswer answer{MsiGetFileSignatureInformation(path.c_str(), flags, &certificate, nullptr, nullptr), {}};
  if (certificate != nullptr) {
    wchar_t name[128];
    const std::uint32_t length = CertGetNameStringW(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 128);
    // The length counts the terminating null, so a name of 5 characters comes back as 6 and 5 are
    // copied.
    answer.name.assign(name, length - 1);
    CertFreeCertificateContext(certificate);
  }
  // A certificate must come exactly when the result is 0; the context is already freed, so only
  // the pointer's value is compared.
  EXPECT_EQ(answer.result == 0, certificate != nullptr);
  return answer;
}

TEST(FileSignature, SignerCertificateOfEveryFormat) {
  ORVA_REQUIRE_PEER(SignTest::Fixtures::Problem());
  const SignTest::Fixtures* fixtures = SignTest::Fixtures::Get();
  ASSERT_NE(fixtures, nullptr) << SignTest::Fixtures::Problem().reason;
  TestMachine machine;  // ROOT without the test CA: trust is not this call's question
  const std::wstring signer(SignTest::kSignerName, SignTest::kSignerName + sizeof SignTest::kSignerName - 1);
  const std::wstring other(SignTest::kOtherSignerName,
                           SignTest::kOtherSignerName + sizeof SignTest::kOtherSignerName - 1);
  // Flipped stands twice: with flags 0 a wrong digest still yields the signer, while
  // MSI_INVALID_HASH_IS_FATAL turns the same file into an error without a certificate.
  const struct {
    Variant variant;
    std::uint32_t flags;
    std::uint32_t result;
    std::wstring name;
  } cases[] = {
      {Variant::Valid, 0, 0, signer},
      {Variant::UntrustedRoot, 0, 0, other},
      {Variant::Flipped, 0, 0, signer},
      {Variant::Flipped, MSI_INVALID_HASH_IS_FATAL, TRUST_E_BAD_DIGEST, L""},
      {Variant::Unsigned, 0, TRUST_E_NOSIGNATURE, L""},
  };
  for (Format format : {Format::Pe, Format::Msi, Format::Cab, Format::Elf}) {
    for (const auto& expected : cases) {
      SCOPED_TRACE(fixtures->Path(format, expected.variant) + " flags " + std::to_string(expected.flags));
      const SignerAnswer answer = Signer(fixtures->Path(format, expected.variant), expected.flags);
      EXPECT_EQ(answer.result, expected.result);
      EXPECT_EQ(answer.name, expected.name);
    }
  }
}

TEST(FileSignature, RefusedQuestions) {
  TestMachine machine;
  const std::wstring missing = HostPathToWindows(machine.Folder() + "/missing.msi");
  const CERT_CONTEXT* certificate = nullptr;
  // Win32 error 2, file not found, as an HRESULT: 0x80070000 | 2.
  EXPECT_EQ(MsiGetFileSignatureInformation(missing.c_str(), 0, &certificate, nullptr, nullptr), 0x80070002u);
  EXPECT_EQ(certificate, nullptr);
  EXPECT_EQ(MsiGetFileSignatureInformation(nullptr, 0, &certificate, nullptr, nullptr), Hr::E_INVALIDARG);
  // The file is missing here too, yet the answer is not 0x80070002: arguments are judged before
  // the file is looked up.
  EXPECT_EQ(MsiGetFileSignatureInformation(missing.c_str(), 0, nullptr, nullptr, nullptr), Hr::E_INVALIDARG);
  EXPECT_EQ(MsiGetFileSignatureInformation(missing.c_str(), 0x2, &certificate, nullptr, nullptr), Hr::E_INVALIDARG);
  std::uint8_t hash[64];
  std::uint32_t size = sizeof hash;
  EXPECT_EQ(MsiGetFileSignatureInformation(missing.c_str(), 0, &certificate, hash, &size), Hr::E_INVALIDARG);
}

}  // namespace
