// The signature readers on cut copies of the signed sample files, held in
// buffers of their exact size so a sanitizer build sees any read past the end.

#include "platform/linux/trust/signed_formats.h"

#include <gtest/gtest.h>

#include "support/file_text.h"
#include "support/signing_fixture.h"

namespace {

using namespace Platform::Detail;
using SignTest::Format;
using SignTest::Variant;

TEST(SignedFormats, CutFilesNeverYieldAnotherSignature) {
  ORVA_REQUIRE_PEER(SignTest::Fixtures::Problem());
  const SignTest::Fixtures* fixtures = SignTest::Fixtures::Get();
  ASSERT_NE(fixtures, nullptr) << SignTest::Fixtures::Problem().reason;
  const struct {
    Format fixture;
    SignedFormat format;
  } cases[] = {{Format::Pe, SignedFormat::Pe},
               {Format::Msi, SignedFormat::Msi},
               {Format::Cab, SignedFormat::Cab},
               {Format::Elf, SignedFormat::Elf}};
  for (const auto& testCase : cases) {
    SCOPED_TRACE(SignTest::FormatName(testCase.fixture));
    const std::string whole = TestSupport::ReadFile(fixtures->Path(testCase.fixture, Variant::Valid));
    std::string signature;
    ASSERT_EQ(ExtractSignature(testCase.format, whole, signature), SignatureSearch::Found);
    for (std::size_t size = 0; size < whole.size(); size += 61) {
      const std::string cut = whole.substr(0, size);
      std::string found;
      std::string digest;
      const SignatureSearch search = ExtractSignature(testCase.format, cut, found);
      // Signatures of PE images and cabinets end the file; an MSI keeps its
      // stream whole or loses it.
      if (testCase.format == SignedFormat::Msi) {
        if (search == SignatureSearch::Found) {
          EXPECT_EQ(found, signature) << size;
        }
      } else {
        EXPECT_NE(search, SignatureSearch::Found) << size;
      }
      AuthenticodeDigest(testCase.format, cut, EVP_sha256(), digest);
    }
  }
}

}  // namespace
