// The polling rules against a scripted authorisation server, on a fake clock.
#include <gtest/gtest.h>

#include <deque>

#include "cloud/device_flow/server_api.h"
#include "cloud/stand_in/cloud_fixture.h"

namespace {

using CloudTest::Received;
using CloudTest::Reply;
using RegistrationRestApi::PollState;

// Advances its clock by each wait; reports cancellation at the wait given.
class FakePacer : public RegistrationRestApi::PollPacer {
 public:
  std::chrono::steady_clock::time_point Now() override { return now_; }
  // Returns at once: the time is recorded in milliseconds and added to the fake clock, so a
  // deadline measured with Now() passes without real waiting. The event is ignored; only
  // cancelAtWait decides the result.
  bool WaitCancelled(Common::Event&, std::chrono::milliseconds time) override {
    waits.push_back(time.count());
    now_ += time;
    return cancelAtWait != 0 && waits.size() == cancelAtWait;
  }
  std::vector<long> waits;
  // Counted from 1, because the wait is recorded before the comparison: 2 cancels at the second
  // wait. 0 means that no wait is cancelled.
  std::size_t cancelAtWait = 0;

 private:
  std::chrono::steady_clock::time_point now_{};
};

// Real HTTP requests go to a local server whose answers are the members below, while time is faked
// by the pacer. Tests set the replies, call Poll() or Api(), then check pacer->waits and
// server_.Requests().
class ScriptedDeviceFlowTest : public CloudTest::HttpsServiceTest {
 protected:
  void SetUp() override {
    // The handler reads the members at each request, so a test may change metadata, deviceReply or
    // tokenReplies after the service has started.
    ORVA_REQUIRE_PEER(StartService(
        [this](const Received& request) {
          if (request.target == "/.well-known/openid-configuration") return metadata;
          if (request.target == "/device") return Reply{200, deviceReply};
          // Any target other than the two above counts as a token request. An exhausted script
          // answers 500, which ends the polling and keeps front() from being called on an empty
          // deque.
          if (tokenReplies.empty()) return Reply{500, "script ended"};
          Reply next = tokenReplies.front();
          tokenReplies.pop_front();
          return next;
        },
        false, 0));
    // The port is known only once the service runs, so the metadata with its absolute endpoint
    // addresses is built after the start.
    base = "http://127.0.0.1:" + std::to_string(server_.Port());
    metadata = Reply{200, R"({"device_authorization_endpoint":")" + base + R"(/device","token_endpoint":")" + base +
                              R"(/token"})"};
  }
  RegistrationRestApi::ServerApi Api() {
    return RegistrationRestApi::ServerApi(Http::Endpoint{base, 0, false}, std::nullopt, {}, pacer);
  }
  // Each call makes a new ServerApi, which has no endpoints yet, so the metadata document is
  // requested before the first token request. An interval of 0 stands for the default of 5 s, and
  // an expiresIn of 0 for no time limit.
  PollState Poll(std::int32_t interval, std::int32_t expiresIn, std::string& token,
                 RegistrationRestApi::ServerResponse* last = nullptr) {
    RegistrationRestApi::ServerApi api = Api();
    PollState state = RegistrationRestApi::kPollFailed;
    Common::Event cancel(true, false);
    // The device code holds an ampersand and an equals sign on purpose: unencoded, they would
    // split the form into further fields.
    const auto response = api.PollDeviceAuthorizationResult("installer", "dc&x=1", interval, expiresIn, cancel, state, token);
    if (last) *last = response;
    return state;
  }
  static Reply Error(const std::string& code) { return Reply{400, "{\"error\":\"" + code + "\"}"}; }

  std::string base;
  Reply metadata;
  std::string deviceReply;
  std::deque<Reply> tokenReplies;
  // Api() passes on the pointer held at that moment, so a replacement must be in place before
  // Poll() is called.
  std::shared_ptr<FakePacer> pacer = std::make_shared<FakePacer>();
};

TEST_F(ScriptedDeviceFlowTest, PendingThenTokenWaitsTheDefaultIntervalAndSlowsDown) {
  tokenReplies = {Error("authorization_pending"), Error("slow_down"), Error("authorization_pending"),
                  Reply{200, R"({"access_token":"tok"})"}};
  std::string token;
  EXPECT_EQ(RegistrationRestApi::kPollTokenReceived, Poll(0, 0, token));
  EXPECT_EQ("tok", token);
  // The first request goes out without a wait. The first pending answer is followed by the default
  // 5000 ms, slow_down adds 5000 to make 10000, and the longer interval stays for the pending
  // answer after it.
  EXPECT_EQ((std::vector<long>{5000, 10000, 10000}), pacer->waits);
  const std::vector<Received> requests = server_.Requests();
  EXPECT_EQ("/.well-known/openid-configuration", requests.at(0).target);
  EXPECT_EQ("grant_type=urn%3Aietf%3Aparams%3Aoauth%3Agrant-type%3Adevice_code&device_code=dc%26x%3D1&client_id=installer",
            requests.at(1).body);
  EXPECT_EQ("application/x-www-form-urlencoded", requests.at(1).headers.at("content-type"));
}

TEST_F(ScriptedDeviceFlowTest, EndingsOfThePolling) {
  struct Case {
    std::deque<Reply> replies;
    std::int32_t expiresIn;
    std::size_t cancelAtWait;
    PollState state;
    int lastStatus;
  };
  // The same invalid_request is a failure as the first answer but counts as expiry once the code
  // has been pending. In the cancelled case both replies are used up before the second wait
  // reports the cancellation.
  const Case cases[] = {
      {{Error("invalid_request")}, 0, 0, RegistrationRestApi::kPollFailed, 400},
      {{Error("authorization_pending"), Error("invalid_request")}, 0, 0, RegistrationRestApi::kPollExpired, 400},
      {{Error("expired_token")}, 0, 0, RegistrationRestApi::kPollExpired, 400},
      {{Error("access_denied")}, 0, 0, RegistrationRestApi::kPollFailed, 400},
      {{Reply{400, "not json"}}, 0, 0, RegistrationRestApi::kPollFailed, 400},
      {{Reply{500, "down"}}, 0, 0, RegistrationRestApi::kPollFailed, 500},
      {{Error("authorization_pending"), Error("authorization_pending")}, 0, 2, RegistrationRestApi::kPollCancelled, 400},
      // A 12 s code allows two 5 s waits, not a third.
      {{Error("authorization_pending"), Error("authorization_pending"), Error("authorization_pending")}, 12, 0,
       RegistrationRestApi::kPollExpired, 400},
  };
  for (const Case& c : cases) {
    tokenReplies = c.replies;
    // A new pacer gives each case an empty list of waits and a clock back at its start; a shared
    // one would carry cancelAtWait counts over from the case before.
    pacer = std::make_shared<FakePacer>();
    pacer->cancelAtWait = c.cancelAtWait;
    std::string token;
    RegistrationRestApi::ServerResponse last;
    EXPECT_EQ(c.state, Poll(0, c.expiresIn, token, &last)) << c.replies.back().body;
    EXPECT_EQ(c.lastStatus, last.status);
    // An empty script proves that no reply was left unasked. A request too many would get the 500
    // of the ended script, which the cases expecting 400 would catch through lastStatus.
    EXPECT_TRUE(tokenReplies.empty()) << c.replies.back().body;
    EXPECT_TRUE(token.empty());
  }
}

TEST_F(ScriptedDeviceFlowTest, ATokenReplyThatIsNotJsonIsAnError) {
  tokenReplies = {Reply{200, "plain text"}};
  std::string token;
  // An unreadable body with status 200 raises an error, whereas the unreadable 400 among the
  // endings above only sets kPollFailed.
  const Common::Error error = CloudTest::ErrorOf([&] { Poll(3, 0, token); });
  EXPECT_EQ(RegistrationRestApi::kJsonReplyError, error.GetCode());
  // The text is jsoncpp's reader's messages.
  EXPECT_EQ(L"* Line 1, Column 1\n  Syntax error: value, object or array expected.\n", error.GetText());
}

// jsoncpp's conversions: a number reads as its decimal text, null as "", a
// real as its integer part, a boolean as 0 or 1; a text is no integer.
TEST_F(ScriptedDeviceFlowTest, DeviceDataFollowsJsoncppsConversions) {
  deviceReply = R"({"device_code":"d","user_code":12345,"verification_uri":null,"verification_uri_complete":true,)"
                R"("expires_in":600.9,"interval":true})";
  RegistrationRestApi::ServerApi api = Api();
  RegistrationRestApi::DeviceAuthorizationData data;
  EXPECT_EQ(200, api.GetDeviceAuthorizationData("installer", "openid", L"host", data).status);
  EXPECT_EQ("12345", data.userCode);
  EXPECT_EQ("", data.verificationUri);
  // Read as a text, a boolean gives its word; the interval below, read as an integer, gives 1 for
  // the same true.
  EXPECT_EQ("true", data.verificationUriComplete);
  EXPECT_EQ(600, data.expiresIn);
  EXPECT_EQ(1, data.interval);
  // The digits in quotes are not converted, unlike the bare 600.9 above, and the error's text is
  // jsoncpp's own exception message.
  deviceReply = R"({"device_code":"d","expires_in":"600"})";
  Common::Error error = CloudTest::ErrorOf([&] { api.GetDeviceAuthorizationData("installer", "openid", L"host", data); });
  EXPECT_EQ(RegistrationRestApi::kJsonReplyError, error.GetCode());
  EXPECT_EQ(L"Value is not convertible to Int.", error.GetText());
  deviceReply = R"({"device_code":{"a":1}})";
  error = CloudTest::ErrorOf([&] { api.GetDeviceAuthorizationData("installer", "openid", L"host", data); });
  EXPECT_EQ(RegistrationRestApi::kJsonReplyError, error.GetCode());
  EXPECT_EQ(L"Type is not convertible to string", error.GetText());
}

TEST_F(ScriptedDeviceFlowTest, DeviceDataIsReadAndFormValuesAreEncoded) {
  deviceReply = R"({"device_code":"d","user_code":"U-1","verification_uri":"v","verification_uri_complete":"vc","expires_in":600})";
  RegistrationRestApi::ServerApi api = Api();
  RegistrationRestApi::DeviceAuthorizationData data;
  // The name goes out as UTF-8 before encoding, so the one letter U+0416 becomes the two bytes
  // %D0%96. A blank becomes %20 and not a plus sign.
  EXPECT_EQ(200, api.GetDeviceAuthorizationData("installer", "openid offline", L"host \u0416&", data).status);
  EXPECT_EQ("U-1", data.userCode);
  EXPECT_EQ("vc", data.verificationUriComplete);
  EXPECT_EQ(600, data.expiresIn);
  // A missing interval reads as 0 and is no error; handed on to the polling, it selects the
  // default of 5 s.
  EXPECT_EQ(0, data.interval);
  EXPECT_EQ("client_id=installer&scope=openid%20offline&display_name=host%20%D0%96%26",
            server_.Requests().back().body);
}

TEST_F(ScriptedDeviceFlowTest, EndpointsElsewhereOverPlainHttpAreNotUsed) {
  // The fixture's own endpoints are plain http too, but on the server that gave the metadata. This
  // one names another host, and no request may go to it.
  metadata = Reply{200, R"({"device_authorization_endpoint":"http://attacker.example/device","token_endpoint":"x"})"};
  RegistrationRestApi::ServerApi api = Api();
  RegistrationRestApi::DeviceAuthorizationData data;
  // Still not read after the document: each call asks for it again and sends nothing else.
  EXPECT_EQ(200, api.GetDeviceAuthorizationData("c", "s", L"n", data).status);
  EXPECT_EQ(200, api.GetDeviceAuthorizationData("c", "s", L"n", data).status);
  // The 200 above is the metadata reply's status, so a caller cannot take it as proof that a
  // device code was obtained.
  EXPECT_TRUE(data.deviceCode.empty());
  EXPECT_EQ(2u, server_.Requests().size());
  for (const Received& request : server_.Requests()) EXPECT_EQ("/.well-known/openid-configuration", request.target);
}

TEST_F(ScriptedDeviceFlowTest, MetadataFailureIsReturned) {
  // An HTTP failure comes back as the status without an error being raised, and the same ServerApi
  // asks again on the next call. A 200 with an unreadable body does raise one.
  metadata = Reply{404, "no"};
  RegistrationRestApi::ServerApi api = Api();
  EXPECT_EQ(404, api.GetAuthorizationServerMetadata().status);
  metadata = Reply{200, "not json"};
  EXPECT_EQ(RegistrationRestApi::kJsonReplyError,
            CloudTest::ErrorOf([&] { api.GetAuthorizationServerMetadata(); }).GetCode());
}

TEST(ServerResponseText, RawResponsesAndLogForms) {
  const auto parsed = RegistrationRestApi::ParseRawResponse("401;{\"a\":1}");
  EXPECT_EQ(401, parsed.status);
  EXPECT_EQ("{\"a\":1}", parsed.body);
  // Without a semicolon the whole text becomes the body and the status stays 0, and a status of 0
  // is left out when the response is formatted.
  EXPECT_EQ(0, RegistrationRestApi::ParseRawResponse("no separator").status);
  EXPECT_EQ("no separator", RegistrationRestApi::ParseRawResponse("no separator").body);
  EXPECT_EQ(200, RegistrationRestApi::ParseRawResponse("200;").status);
  EXPECT_EQ("", RegistrationRestApi::ParseRawResponse("200;").body);
  EXPECT_EQ("plain", RegistrationRestApi::FormatServerResponse({0, "plain"}));
  // Empty and truncated texts give a null value here instead of raising an error, so callers must
  // be ready for null.
  EXPECT_TRUE(RegistrationRestApi::ParseJsonOrNull("").isNull());
  EXPECT_TRUE(RegistrationRestApi::ParseJsonOrNull("{").isNull());
  EXPECT_EQ(7, RegistrationRestApi::ParseJsonOrNull("{\"a\":7}")["a"].asInt());
}

// jsoncpp's styled form with three blanks: a blank on each side of the colon,
// an object or array member opening on the next line, short arrays of plain
// values on one line, a line feed after the last brace.
TEST(ServerResponseText, LoggedRepliesAreInJsoncppsStyledForm) {
  struct Case {
    RegistrationRestApi::ServerResponse response;
    const char* logged;
  };
  // Members come out sorted by name, so detail precedes error although it was sent after it.
  // Tokens and device codes are masked at any depth tried here, including inside an array. A body
  // of null, one that is no JSON and an empty one follow the status unchanged, with no line feed
  // added.
  const Case cases[] = {
      {{200, R"({"access_token":"secret-t","scope":"openid"})"},
       "200\n{\n   \"access_token\" : \"*****\",\n   \"scope\" : \"openid\"\n}\n"},
      {{400, R"({"error":"authorization_pending","detail":{"codes":[1,2],"refresh_token":"r","x":null}})"},
       "400\n{\n   \"detail\" : \n   {\n      \"codes\" : [ 1, 2 ],\n      \"refresh_token\" : \"*****\",\n"
       "      \"x\" : null\n   },\n   \"error\" : \"authorization_pending\"\n}\n"},
      {{0, R"([{"device_code":"d"},"a/b"])"}, "[\n   {\n      \"device_code\" : \"*****\"\n   },\n   \"a/b\"\n]\n"},
      {{500, "null"}, "500\nnull"},
      {{502, "<html>bad gateway</html>"}, "502\n<html>bad gateway</html>"},
      {{200, ""}, "200\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.logged, RegistrationRestApi::FormatServerResponse(c.response)) << c.response.body;
  }
}

}  // namespace
