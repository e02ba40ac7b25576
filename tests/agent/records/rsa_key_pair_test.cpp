/*
 * Checks RSA signing, public keys built from their parts, base64url and the C functions around key
 * pairs. Signatures cross over to OpenSSL in both directions: the library signs and OpenSSL
 * verifies, then OpenSSL signs and the library verifies. The fixture fetches its test key before
 * each test, and pairs made directly are released through the library's own function.
 */
#include "agent/records/rsa_key_pair.h"

#include <gtest/gtest.h>

#include <memory>

#include "agent/records/base64_url.h"
#include "agent/records/key_pair_functions.h"
#include "agent/stand_in/agent_fixture.h"
#include "agent/stand_in/test_keys.h"
#include "agent/transfer/library_settings.h"

namespace Tlv {
namespace {

class RsaKeyPairTest : public testing::Test {
 protected:
  void SetUp() override { ORVA_REQUIRE_PEER(AgentTest::GetTestKey(0, key)); }
  // The release function is the deleter, so a pair also goes back to the library when an assertion
  // leaves the test early.
  std::unique_ptr<RsaKeyPair, void (*)(RsaKeyPair*)> Load() {
    return {CreateRsaKeyPair(key.privatePem.data(), key.privatePem.size(), key.publicPem.data(), key.publicPem.size()),
            &ReleaseRsaKeyPair};
  }
  AgentTest::TestKey key;
};

TEST_F(RsaKeyPairTest, SignaturesAreDeterministicVerifiedByOpensslAndSurviveCopies) {
  const auto pair = Load();
  const std::string first = SignSha256(*pair, "unit:42");
  // 256 bytes is the signature size of a 2048-bit key. Signing the same text twice must give the
  // same bytes, which a padding with random salt would not.
  EXPECT_EQ(first.size(), 256u);
  EXPECT_EQ(SignSha256(*pair, "unit:42"), first);
  EXPECT_TRUE(AgentTest::OpensslVerify(key, "unit:42", first));
  EXPECT_FALSE(AgentTest::OpensslVerify(key, "unit:43", first));
  const std::unique_ptr<RsaKeyPair, void (*)(RsaKeyPair*)> copy(CopyRsaKeyPair(*pair), &ReleaseRsaKeyPair);
  EXPECT_EQ(SignSha256(*copy, "unit:42"), first);
}

TEST_F(RsaKeyPairTest, PublicKeyFromModulusAndExponentVerifiesOpensslSignatures) {
  const std::string pem = MakePublicKeyPem(key.modulus, key.exponent);
  EXPECT_EQ(pem, key.publicPem);
  const std::string signature = AgentTest::OpensslSign(key, "header.payload");
  EXPECT_TRUE(VerifySha256(pem, "header.payload", signature));
  EXPECT_FALSE(VerifySha256(pem, "header.payloaD", signature));
}

TEST_F(RsaKeyPairTest, UnreadablePrivateKeyRaisesRsaExceptionWithOpensslText) {
  // Creation takes any text as a key; the junk is noticed only when signing first has to read it.
  // The wording comes from OpenSSL and may vary, so the test asks only that there is some.
  const std::unique_ptr<RsaKeyPair, void (*)(RsaKeyPair*)> pair(CreateRsaKeyPair("junk", 4, "junk", 4),
                                                                &ReleaseRsaKeyPair);
  try {
    SignSha256(*pair, "x");
    FAIL() << "signed with junk";
  } catch (const RsaException& error) {
    EXPECT_NE(std::string(error.what()), "");
  }
}

TEST(Base64UrlTest, DecodesWithAndWithoutPaddingAndRejectsOtherAlphabets) {
  // The digits are 62, 63 and 60, or 111110 111111 111100 in bits: two full bytes, fb and ff, and
  // two spare zero bits.
  EXPECT_EQ(DecodeBase64Url("-_8"), "\xfb\xff");
  EXPECT_EQ(DecodeBase64Url("-_8="), "\xfb\xff");
  EXPECT_EQ(EncodeBase64Url("\xfb\xff"), "-_8");
  // These are digits of the standard alphabet, a blank, and a lone digit whose 6 bits can't fill a
  // byte.
  for (const char* bad : {"+/8", "a b", "a"}) EXPECT_THROW(DecodeBase64Url(bad), std::runtime_error) << bad;
}

TEST(KeyPairFunctionsTest, NullArgumentsAnswerCodeOneAndCreateNothing) {
  RsaKeyPair* pair = nullptr;
  tlv_error_t* error = tlv_rsa_key_pair_load(nullptr, 0, "p", 1, &pair);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->rc, kNullArgument);
  EXPECT_EQ(pair, nullptr);
  tlv_error_free(error);
  error = tlv_rsa_key_pair_free(nullptr);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->rc, kNullArgument);
  tlv_error_free(error);
  // One-letter texts load without error, since loading checks the pointers and not the PEM.
  ASSERT_EQ(tlv_rsa_key_pair_load("a", 1, "b", 1, &pair), nullptr);
  EXPECT_EQ(pair->privatePem, "a");
  EXPECT_EQ(tlv_rsa_key_pair_free(pair), nullptr);
}

TEST(KeyPairFunctionsTest, UnitNameIsReplacedByACopy) {
  std::string name = "unit-a";
  EXPECT_EQ(tlv_set_unit_name(name.c_str()), nullptr);
  // Changing the caller's buffer after the call shows whether the library kept the pointer or a
  // copy.
  name[0] = 'X';
  EXPECT_EQ(GetUnitName(), "unit-a");
  // The name outlives the test, so it is cleared for whatever runs next in this process.
  tlv_set_unit_name("");
}

}  // namespace
}  // namespace Tlv
