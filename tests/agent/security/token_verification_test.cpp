#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "agent/security/key_pair_auth.h"
#include "agent/stand_in/client_fixture.h"
#include "agent/stand_in/test_keys.h"
#include "core/strings/base64.h"
#include "platform/threading/clock.h"

namespace Tlv {
namespace {

using AgentTest::RcOf;

// refuseAt is the index of the entry to refuse. The default of -1 equals no index, so everything
// is accepted.
struct Seen {
  std::vector<std::string> entries;  // "tid|rn|rp|role"
  int refuseAt = -1;
};

int Judge(const char* tid, const char* rn, const char* rp, const char* role, void* user) {
  auto* seen = static_cast<Seen*>(user);
  seen->entries.push_back(std::string(tid) + "|" + rn + "|" + rp + "|" + role);
  // The entry is already stored, so its index is the size less one. Answering 0 refuses the entry.
  return static_cast<int>(seen->entries.size()) - 1 == seen->refuseAt ? 0 : 1;
}

class TokenVerificationTest : public testing::Test, protected AgentTest::ClientFixture {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(AgentTest::GetTestKey(0, key));
    ORVA_REQUIRE_PEER(AgentTest::GetTestKey(1, other));
    // Two keys; the first of them is not the signing one.
    service.SetReply("GET /idp/keys", R"({"keys":[{"kid":"k-other","kty":"RSA","n":")" + other.modulus + R"(","e":")" +
                                          other.exponent + R"("},{"kid":"k-main","kty":"RSA","n":")" + key.modulus +
                                          R"(","e":")" + key.exponent + R"("}]})");
    // The key set is in place before the client exists. Verification needs a connected client,
    // because the request for the keys carries its token.
    client = MakeClient();
    client->ConnectWithPassword("admin", "p@ss");
  }
  int Verify(const std::string& token) {
    // The callback appends to the shared record, so entries of several calls in one test add up.
    return RcOf([&] { client->VerifyAuthToken(token.data(), token.size(), &Judge, &seen); });
  }
  std::string Token(const std::string& header, const std::string& payload, const AgentTest::TestKey& signer) {
    return AgentTest::MakeJwt(signer, header, payload);
  }
  // Whole seconds, the unit of the exp and nbf claims in a JWT.
  static std::int64_t Now() { return Platform::GetSystemTimeNs() / 1000000000; }

  AgentTest::TestKey key;
  AgentTest::TestKey other;
  std::unique_ptr<TlvClient> client;
  Seen seen;
};

constexpr char kMainHeader[] = R"({"alg":"RS256","kid":"k-main"})";
constexpr char kScopes[] = R"({"scope":[{"tid":"t1","role":"admin","rn":"n1"},{"tid":"t2","role":"user","rp":"p2"},{"tid":"t3","role":"x"}]})";

TEST_F(TokenVerificationTest, EveryScopeEntryReachesTheCallbackWithEmptyOptionalTexts) {
  EXPECT_EQ(Verify(Token(kMainHeader, kScopes, key)), 0);
  // A missing rn or rp arrives as an empty text, not as null: the third entry has neither and
  // reads "t3|||x".
  EXPECT_EQ(seen.entries, (std::vector<std::string>{"t1|n1||admin", "t2||p2|user", "t3|||x"}));
  EXPECT_EQ(service.ReceivedFor("GET", "/idp/keys").back().Header("Authorization"), "Bearer " + client->GetToken());
}

TEST_F(TokenVerificationTest, RefusedSecondEntryStopsWithCode10) {
  // Index 1 is the second entry. It is recorded and then refused, and the third never reaches the
  // callback.
  seen.refuseAt = 1;
  EXPECT_EQ(Verify(Token(kMainHeader, kScopes, key)), kVerificationFailed);
  EXPECT_EQ(seen.entries.size(), 2u);
}

TEST_F(TokenVerificationTest, TokenWithoutKidIsCheckedWithTheFirstKey) {
  // Without a kid the first published key is taken, and that is k-other. A token signed by the
  // main key therefore fails, and one signed by the other key passes.
  EXPECT_EQ(Verify(Token(R"({"alg":"RS256"})", kScopes, key)), kInvalidSignature);
  EXPECT_EQ(Verify(Token(R"({"alg":"RS256"})", kScopes, other)), 0);
}

TEST_F(TokenVerificationTest, ForgedOrWeakTokensAreRejected) {
  struct Case {
    std::string header, payload;
    const AgentTest::TestKey* signer;
    int rc;
  };
  // One time lies 10 seconds back and the other 600 ahead. Their scope lists are empty, so no
  // entry can be refused and only the time claim can fail the token.
  const std::string exp = std::to_string(Now() - 10);
  const std::string nbf = std::to_string(Now() + 600);
  // Each row spoils one thing and leaves the rest valid: signer, algorithm, kid, expiry, start
  // time, then the shape of the scope. The expected code tells which check answered: signature,
  // key lookup and times, or claims.
  for (const Case& c : {Case{kMainHeader, kScopes, &other, kInvalidSignature},
                        Case{R"({"alg":"HS256","kid":"k-main"})", kScopes, &key, kInvalidSignature},
                        Case{R"({"alg":"RS256","kid":"k-none"})", kScopes, &key, kVerificationFailed},
                        Case{kMainHeader, R"({"scope":[],"exp":)" + exp + "}", &key, kVerificationFailed},
                        Case{kMainHeader, R"({"scope":[],"nbf":)" + nbf + "}", &key, kVerificationFailed},
                        Case{kMainHeader, R"({"scope":"admin"})", &key, kInvalidArgument},
                        Case{kMainHeader, R"({"sub":"x"})", &key, kInvalidArgument},
                        Case{kMainHeader, R"({"scope":[{"tid":"t"}]})", &key, kInvalidArgument}}) {
    EXPECT_EQ(Verify(Token(c.header, c.payload, *c.signer)), c.rc) << c.header << c.payload;
  }
  EXPECT_TRUE(log.Has("level=err; message=Token's scope claim is malformed"));
  EXPECT_TRUE(log.Has("level=err; message=Key for token with kid k-none not found in keys"));
  // The counterpart to the expired row: the same shape with a time still ahead passes, so the
  // empty scope list was not the cause.
  EXPECT_EQ(Verify(Token(kMainHeader, R"({"scope":[],"exp":)" + std::to_string(Now() + 600) + "}", key)), 0);
}

TEST_F(TokenVerificationTest, TextThatIsNoTokenRaisesTheDecoderFailure) {
  // This failure is no library error, so it has no code and passes through the helper as it is.
  EXPECT_THROW(Verify("abc.def"), std::invalid_argument);
}

TEST_F(TokenVerificationTest, MalformedKeySetsRaiseCode4) {
  // In turn: no object, keys not an array, no key at all, and a modulus that is a number. The
  // token names no kid, so a failed lookup by name can't be mistaken for the cause.
  for (const char* body : {"[]", R"({"keys":{}})", R"({"keys":[]})", R"({"keys":[{"kty":"RSA","n":1,"e":"AQAB"}]})"}) {
    service.SetReply("GET /idp/keys", body);
    EXPECT_EQ(Verify(Token(R"({"alg":"RS256"})", kScopes, key)), kIncorrectResponse) << body;
  }
  EXPECT_TRUE(log.Has(R"(level=err; message=There are no any key in response: {"keys":[]})"));
}

class KeyPairAuthTest : public testing::Test {
 protected:
  void SetUp() override { ORVA_REQUIRE_PEER(AgentTest::GetTestKey(0, key)); }
  AgentTest::TestKey key;
  AgentTest::AgentHome home;
};

TEST_F(KeyPairAuthTest, AssertionsDifferInTheirNonceAndBothVerify) {
  RsaKeyPair pair{key.privatePem, key.publicPem};
  // A counting source makes the nonces known in advance: 7 for the first assertion and 8 for the
  // second.
  unsigned next = 7;
  const NonceSource nonces = [&] { return next++; };
  const std::string first = BuildKeyPairAssertion(pair, nonces);
  const std::string second = BuildKeyPairAssertion(pair, nonces);
  EXPECT_NE(first, second);
  for (const auto& [assertion, text] : {std::pair{first, std::string(":7")}, std::pair{second, std::string(":8")}}) {
    // Base64 has no dot among its digits, so the first dot must be the separator.
    const std::size_t dot = assertion.find('.');
    std::vector<std::uint8_t> payload, signature;
    ASSERT_TRUE(Common::DecodeBase64(assertion.substr(0, dot), payload));
    ASSERT_TRUE(Common::DecodeBase64(assertion.substr(dot + 1), signature));
    EXPECT_EQ(std::string(payload.begin(), payload.end()), text);
    // The signature covers the decoded text, not its base64 form.
    EXPECT_TRUE(AgentTest::OpensslVerify(key, text, std::string(signature.begin(), signature.end())));
  }
  // The real source is random, so only its range can be checked; 0 is outside it.
  const unsigned drawn = SystemNonceSource()();
  EXPECT_GE(drawn, 1u);
  EXPECT_LE(drawn, 65535u);
}

TEST_F(KeyPairAuthTest, SharedFilesAreReadWithASlashAfterTheFolder) {
  home.Write("keys/shared.prv", key.privatePem);
  home.Write("keys/shared.pub", "");
  const std::string folder = home.Home() + "\\keys\\";
  // The public file exists but is empty, which is told apart from a missing folder: that one
  // raises a stream failure below.
  EXPECT_EQ(RcOf([&] { LoadSharedKeyPair(folder); }), kNullArgument);
  home.Write("keys/shared.pub", key.publicPem);
  EXPECT_EQ(LoadSharedKeyPair(folder)->publicPem, key.publicPem);
  EXPECT_THROW(LoadSharedKeyPair(home.Home() + "\\none"), std::ios_base::failure);
}

}  // namespace
}  // namespace Tlv
