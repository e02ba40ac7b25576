// CertGetNameStringW's simple display name: which attribute of the name
// wins, the issuer's name, and the buffer sizes.

#include "platform/trust/cert_name.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Platform;

using Attributes = std::vector<std::pair<std::string, std::string>>;

// The DER of a self-made certificate with the given subject, issuer and
// optional alternative name (an OpenSSL configuration value).
std::vector<std::uint8_t> MakeCertificate(const Attributes& subject, const Attributes& issuer,
                                          const std::string& alternativeName = "") {
  // Made on the first call and kept for the life of the process, so the costly key generation runs
  // once.
  static EVP_PKEY* key = EVP_RSA_gen(1024);
  std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
  // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
  X509_set_version(certificate.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 7);
  X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
  X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
  // Appends the attributes in the order given, each as its own part of the name, and reads the
  // values as UTF-8.
  auto fill = [](X509_NAME* name, const Attributes& attributes) {
    for (const auto& [field, value] : attributes)
      X509_NAME_add_entry_by_txt(name, field.c_str(), MBSTRING_UTF8,
                                 reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()),
                                 -1, 0);
  };
  fill(X509_get_subject_name(certificate.get()), subject);
  fill(X509_get_issuer_name(certificate.get()), issuer);
  if (!alternativeName.empty()) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, alternativeName.c_str());
    X509_add_ext(certificate.get(), extension, -1);
    // X509_add_ext stores a copy, so this one still belongs to the function and must be freed.
    X509_EXTENSION_free(extension);
  }
  X509_set_pubkey(certificate.get(), key);
  // Signing comes last because the signature covers the names, dates, extension and key set above.
  X509_sign(certificate.get(), key, EVP_sha256());
  // With a null pointer i2d_X509 allocates the output itself, which is why OPENSSL_free follows
  // the copy.
  unsigned char* der = nullptr;
  const int length = i2d_X509(certificate.get(), &der);
  std::vector<std::uint8_t> bytes(der, der + length);
  OPENSSL_free(der);
  return bytes;
}

// Asks twice: a null buffer of size 0 yields the length with its terminator, and the second call
// must fill exactly that much. For "Builds" both answers are 7, and the terminator is cut off
// before the name is returned.
std::wstring DisplayName(const std::vector<std::uint8_t>& der, std::uint32_t flags = 0) {
  const CERT_CONTEXT* context =
      CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<std::uint32_t>(der.size()));
  EXPECT_NE(context, nullptr);
  if (context == nullptr) return L"?";
  const std::uint32_t needed = CertGetNameStringW(context, CERT_NAME_SIMPLE_DISPLAY_TYPE, flags, nullptr, nullptr, 0);
  // Filled with a visible character, so the check for the final zero proves that the call wrote
  // it.
  std::wstring name(needed, L'#');
  EXPECT_EQ(CertGetNameStringW(context, CERT_NAME_SIMPLE_DISPLAY_TYPE, flags, nullptr, name.data(), needed), needed);
  EXPECT_EQ(name.back(), L'\0');
  CertFreeCertificateContext(context);
  name.pop_back();
  return name;
}

// The subjects lose their winning attribute step by step: with CN gone OU wins, then O, then the
// e-mail address. O stands before OU in the list, so the kind of attribute decides and not its
// position. A country alone is passed over for the alternative name's address, and an empty
// subject gives an empty name.
TEST(CertName, SimpleDisplayNameTakesTheFirstKnownAttribute) {
  const Attributes issuer = {{"CN", "Issuer"}};
  const struct {
    Attributes subject;
    std::string alternativeName;
    // The key character outside the 16-bit range is expected as two units, D83D and DD11, so names
    // come back as UTF-16.
    std::wstring expected;
  } cases[] = {
      {{{"C", "DE"}, {"O", "Maker Inc"}, {"OU", "Builds"}, {"CN", "Maker Code Signing"}}, "", L"Maker Code Signing"},
      {{{"C", "DE"}, {"O", "Maker Inc"}, {"OU", "Builds"}}, "", L"Builds"},
      {{{"C", "DE"}, {"O", "Maker Inc"}}, "", L"Maker Inc"},
      {{{"C", "DE"}, {"emailAddress", "sign@maker.test"}}, "", L"sign@maker.test"},
      {{{"C", "DE"}}, "email:alt@maker.test", L"alt@maker.test"},
      {{{"L", "Berlin"}, {"C", "DE"}}, "", L"Berlin"},
      {{{"CN", "Ma\xC3\x9F \xE2\x82\xAC \xF0\x9F\x94\x91"}}, "", L"Ma\u00DF \u20AC \xD83D\xDD11"},
      {{}, "", L""},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.subject.empty() ? "empty" : testCase.subject.back().second);
    EXPECT_EQ(DisplayName(MakeCertificate(testCase.subject, issuer, testCase.alternativeName)), testCase.expected);
  }
}

TEST(CertName, IssuerFlagAndBufferSizes) {
  const std::vector<std::uint8_t> der = MakeCertificate({{"CN", "Signer"}}, {{"O", "Root Maker"}});
  // The issuer has no CN here, so its O is the name found.
  EXPECT_EQ(DisplayName(der, CERT_NAME_ISSUER_FLAG), L"Root Maker");

  const CERT_CONTEXT* context =
      CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<std::uint32_t>(der.size()));
  ASSERT_NE(context, nullptr);
  wchar_t small[4] = {L'#', L'#', L'#', L'#'};
  // "Signer" needs 7 units with its terminator. A buffer of 4 gets the first 3 letters and a zero,
  // and the answer is the 4 units written, not the size needed.
  EXPECT_EQ(CertGetNameStringW(context, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, small, 4), 4u);
  EXPECT_EQ(std::wstring(small), L"Sig");
  // A size of 0 with a real buffer answers 0, unlike the null buffer that asks for the length.
  EXPECT_EQ(CertGetNameStringW(context, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, small, 0), 0u);
  wchar_t other[8] = {L'#'};
  // The certificate holds no e-mail address, and the answer is an empty string: 1 counts the
  // terminator alone.
  EXPECT_EQ(CertGetNameStringW(context, 1 /* CERT_NAME_EMAIL_TYPE */, 0, nullptr, other, 8), 1u);
  EXPECT_EQ(other[0], L'\0');
  CertFreeCertificateContext(context);

  // Input that is no certificate must give a null context, so there is nothing to free.
  const std::uint8_t notCertificate[] = {0x30, 0x03, 0x02, 0x01, 0x01};
  EXPECT_EQ(CertCreateCertificateContext(X509_ASN_ENCODING, notCertificate, sizeof notCertificate), nullptr);
}

}  // namespace
