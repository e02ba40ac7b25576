#include "agent/client/tlv_flat.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "agent/client/flat_client_handle.h"
#include "agent/direct/tlv_client_direct.h"
#include "agent/stand_in/agent_fixture.h"
#include "agent/stand_in/agent_service.h"
#include "agent/stand_in/test_keys.h"

namespace Tlv {
namespace {

using AgentTest::ScopedWindowsVariable;

// Reads the code before freeing, since the record is gone afterwards. A null pointer means success
// and counts as 0.
int RcAndFree(tlv_error_t* error) {
  const int rc = error == nullptr ? 0 : error->rc;
  tlv_error_free(error);
  return rc;
}

class FlatInterfaceTest : public testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(AgentTest::GetTestKey(0, key));
    service.SetPublicKey(key.publicPem);
    // The info file has to exist before a test calls tlv_client_new, because the location of the
    // service is given there and not as an argument.
    home.Write("var/run/tolvyn/tolvyn.info", "location: " + service.Url() + "\n");
    ASSERT_EQ(RcAndFree(tlv_rsa_key_pair_load(key.privatePem.data(), key.privatePem.size(), key.publicPem.data(),
                                              key.publicPem.size(), &pair)),
              0);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when SetUp stopped early, so pair can still be null here.
    if (pair != nullptr) tlv_rsa_key_pair_free(pair);
  }
  AgentTest::TestKey key;
  AgentTest::AgentHome home;
  AgentTest::AgentService service;
  AgentTest::LogCapture log;
  RsaKeyPair* pair = nullptr;
};

TEST_F(FlatInterfaceTest, NewClientConnectsWithTheKeyPairAndAnswersThroughTheGetters) {
  tlv_client_t* client = nullptr;
  ASSERT_EQ(RcAndFree(tlv_client_new(pair, &client)), 0);
  char buffer[64];
  std::size_t needed = 0;
  EXPECT_EQ(RcAndFree(tlv_client_get_client_id(client, buffer, sizeof(buffer), &needed)), 0);
  EXPECT_STREQ(buffer, "client-1");
  // The needed size counts the closing null: "client-1" has 8 characters, so 9.
  EXPECT_EQ(needed, 9u);
  // Three bytes cannot hold "agent-1", yet the needed size is still written: 7 characters and the
  // null make 8, which lets a caller allocate and ask again.
  EXPECT_EQ(RcAndFree(tlv_client_get_id(client, buffer, 3, &needed)), kBufferTooSmall);
  EXPECT_EQ(needed, 8u);
  service.SetRegistration(R"({"cloud":false,"server":"mms","tenantId":""})");
  // Starts at -1, which is neither answer, so a call that writes nothing would show.
  std::int32_t onPremises = -1;
  EXPECT_EQ(RcAndFree(tlv_client_is_on_premises(client, &onPremises)), 0);
  EXPECT_EQ(onPremises, 1);
  // The same client sees the changed record, so the answer must be read from the service again and
  // not kept from the first call.
  service.SetRegistration(R"({"cloud":true,"server":"c","tenantId":""})");
  EXPECT_EQ(RcAndFree(tlv_client_is_on_premises(client, &onPremises)), 0);
  EXPECT_EQ(onPremises, 0);
  EXPECT_EQ(RcAndFree(tlv_client_free(client)), 0);
}

TEST_F(FlatInterfaceTest, NullBufferOrNeededPlaceAnswersCode1ForEveryGetter) {
  tlv_client_t handle;  // never reached: the checks come first
  using Getter = std::function<tlv_error_t*(char*, std::size_t*)>;
  // The getters are wrapped to one signature so that the same checks run on each. The access token
  // getter gets a null scope, which must not count as a null argument: with buffer and size place
  // given, it answers kInvalidArgument like the others.
  const std::vector<Getter> getters = {
      [&](char* b, std::size_t* n) { return tlv_client_get_client_id(&handle, b, 8, n); },
      [&](char* b, std::size_t* n) { return tlv_client_get_client_secret(&handle, b, 8, n); },
      [&](char* b, std::size_t* n) { return tlv_client_get_id(&handle, b, 8, n); },
      [&](char* b, std::size_t* n) { return tlv_client_get_address(&handle, b, 8, n); },
      [&](char* b, std::size_t* n) { return tlv_client_get_registration_server(&handle, b, 8, n); },
      [&](char* b, std::size_t* n) { return tlv_client_get_tenant_id(&handle, b, 8, n); },
      [&](char* b, std::size_t* n) { return tlv_client_get_zmq_address(&handle, b, 8, n); },
      [&](char* b, std::size_t* n) { return tlv_client_get_zmq_public_key(&handle, b, 8, n); },
      [&](char* b, std::size_t* n) { return tlv_client_get_access_token(&handle, nullptr, b, 8, n); },
      [&](char* b, std::size_t* n) { return tlv_client_get_access_global_token(&handle, "s", b, 8, n); },
  };
  for (std::size_t i = 0; i < getters.size(); ++i) {
    char buffer[8];
    // 77 is a marker: it must survive the call with the null buffer, which shows that the size
    // place is not written on that failure.
    std::size_t needed = 77;
    EXPECT_EQ(RcAndFree(getters[i](nullptr, &needed)), kNullArgument) << i;
    EXPECT_EQ(needed, 77u) << i;
    EXPECT_EQ(RcAndFree(getters[i](buffer, nullptr)), kNullArgument) << i;
    // A handle without a client.
    EXPECT_EQ(RcAndFree(getters[i](buffer, &needed)), kInvalidArgument) << i;
  }
  bool registered = false;
  EXPECT_EQ(RcAndFree(tlv_client_is_registered(&handle, &registered)), kInvalidArgument);
}

TEST_F(FlatInterfaceTest, ServerlessSwitchReadsTheVariableAsADecimalNumber) {
  struct Case {
    const char* value;
    bool direct;
  };
  // A null value stands for the unset variable. Text that is no number counts as 0 and keeps the
  // ordinary client, while 2 selects the direct one just as 1 does, so the rule is "not zero" and
  // not "equal to 1".
  for (const Case& c : {Case{nullptr, false}, Case{"0", false}, Case{"abc", false}, Case{"1", true}, Case{"2", true}}) {
    ScopedWindowsVariable variable(L"TLK_SERVERLESS", c.value);
    // A non-null start value shows that success overwrites the place whatever it held. It must not
    // be followed before the code is checked, hence the ASSERT ahead of the cast.
    tlv_client_t* client = reinterpret_cast<tlv_client_t*>(0x1);
    const int rc = RcAndFree(tlv_client_new(pair, &client));
    ASSERT_EQ(rc, 0) << (c.value ? c.value : "unset");
    EXPECT_EQ(dynamic_cast<TlvClientDirect*>(client->client.get()) != nullptr, c.direct) << (c.value ? c.value : "unset");
    tlv_client_free(client);
  }
}

TEST_F(FlatInterfaceTest, FailedConnectLeavesThePlaceUnchanged) {
  // Replaces the key that SetUp gave the service, so the pair loaded there is refused when the
  // client connects.
  service.SetPublicKey("");
  tlv_client_t* client = nullptr;
  EXPECT_EQ(RcAndFree(tlv_client_new(pair, &client)), kIncorrectCredentials);
  EXPECT_EQ(client, nullptr);
  bool logged = false;
  // rfind with position 0 matches only at the start of the line, so this is a prefix test; one
  // matching line is enough.
  for (const std::string& line : log.Lines()) logged |= line.rfind("level=err; message=tlv error: Incorrect credentials (rc=5)", 0) == 0;
  EXPECT_TRUE(logged);
}

TEST_F(FlatInterfaceTest, RequestsAndResponsesThroughTheFlatFunctions) {
  tlv_client_t* client = nullptr;
  ASSERT_EQ(RcAndFree(tlv_client_new(pair, &client)), 0);
  tlv_http_request_t* request = nullptr;
  EXPECT_EQ(RcAndFree(tlv_http_request_create("GET", "/api/agent/v1/id", nullptr, 0, &request)), 0);
  EXPECT_EQ(RcAndFree(tlv_http_request_add_header(request, "X-A", "1")), 0);
  tlv_http_response_t* response = nullptr;
  EXPECT_EQ(RcAndFree(tlv_client_perform_request(client, request, &response)), 0);
  std::int32_t status = 0;
  EXPECT_EQ(RcAndFree(tlv_http_response_get_status(response, &status)), 0);
  EXPECT_EQ(status, 200);
  std::string body;
  // A lambda passed as a plain function pointer cannot capture, so the target string travels
  // through the user pointer. The bytes come with a count and are copied during the call.
  tlv_http_response_read_body(
      response, [](const char* bytes, std::size_t count, void* user) { static_cast<std::string*>(user)->assign(bytes, count); },
      &body);
  EXPECT_EQ(body, R"({"id":"agent-1"})");
  EXPECT_EQ(RcAndFree(tlv_http_response_free(response)), 0);
  EXPECT_EQ(RcAndFree(tlv_http_request_free(request)), 0);
  EXPECT_EQ(RcAndFree(tlv_http_request_create(nullptr, "/", nullptr, 0, &request)), kNullArgument);
  tlv_client_free(client);
}

TEST(FlatErrorTest, ThrowIfErrorAndFree) {
  EXPECT_FALSE(tlv_error_free(nullptr));
  EXPECT_NO_THROW(ThrowIfError(nullptr));
  // Both forms of "no error", the null pointer and a record made from kNoError, must pass without
  // a throw.
  EXPECT_NO_THROW(ThrowIfError(NewError(kNoError)));
  try {
    // The exception becomes a flat error and then an exception again. Five different values are
    // used so that two swapped or dropped fields would show.
    ThrowIfError(NewError(TlvErrorException(5, "m", "D", "C", 401)));
    FAIL() << "nothing thrown";
  } catch (const Error& error) {
    EXPECT_EQ(error.Rc(), 5);
    EXPECT_STREQ(error.what(), "m");
    EXPECT_EQ(error.Domain(), "D");
    EXPECT_EQ(error.Code(), "C");
    EXPECT_EQ(error.HttpCode(), 401);
  }
}

}  // namespace
}  // namespace Tlv
