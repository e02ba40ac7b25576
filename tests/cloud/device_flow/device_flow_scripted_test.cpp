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
  bool WaitCancelled(Common::Event&, std::chrono::milliseconds time) override {
    waits.push_back(time.count());
    now_ += time;
    return cancelAtWait != 0 && waits.size() == cancelAtWait;
  }
  std::vector<long> waits;
  std::size_t cancelAtWait = 0;

 private:
  std::chrono::steady_clock::time_point now_{};
};

class ScriptedDeviceFlowTest : public CloudTest::HttpsServiceTest {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(StartService(
        [this](const Received& request) {
          if (request.target == "/.well-known/openid-configuration") return metadata;
          if (request.target == "/device") return Reply{200, deviceReply};
          if (tokenReplies.empty()) return Reply{500, "script ended"};
          Reply next = tokenReplies.front();
          tokenReplies.pop_front();
          return next;
        },
        false, 0));
    base = "http://127.0.0.1:" + std::to_string(server_.Port());
    metadata = Reply{200, R"({"device_authorization_endpoint":")" + base + R"(/device","token_endpoint":")" + base +
                              R"(/token"})"};
  }
  RegistrationRestApi::ServerApi Api() {
    return RegistrationRestApi::ServerApi(Http::Endpoint{base, 0, false}, std::nullopt, {}, pacer);
  }
  PollState Poll(std::int32_t interval, std::int32_t expiresIn, std::string& token,
                 RegistrationRestApi::ServerResponse* last = nullptr) {
    RegistrationRestApi::ServerApi api = Api();
    PollState state = RegistrationRestApi::kPollFailed;
    Common::Event cancel(true, false);
    const auto response = api.PollDeviceAuthorizationResult("installer", "dc&x=1", interval, expiresIn, cancel, state, token);
    if (last) *last = response;
    return state;
  }
  static Reply Error(const std::string& code) { return Reply{400, "{\"error\":\"" + code + "\"}"}; }

  std::string base;
  Reply metadata;
  std::string deviceReply;
  std::deque<Reply> tokenReplies;
  std::shared_ptr<FakePacer> pacer = std::make_shared<FakePacer>();
};

TEST_F(ScriptedDeviceFlowTest, PendingThenTokenWaitsTheDefaultIntervalAndSlowsDown) {
  tokenReplies = {Error("authorization_pending"), Error("slow_down"), Error("authorization_pending"),
                  Reply{200, R"({"access_token":"tok"})"}};
  std::string token;
  EXPECT_EQ(RegistrationRestApi::kPollTokenReceived, Poll(0, 0, token));
  EXPECT_EQ("tok", token);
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
    pacer = std::make_shared<FakePacer>();
    pacer->cancelAtWait = c.cancelAtWait;
    std::string token;
    RegistrationRestApi::ServerResponse last;
    EXPECT_EQ(c.state, Poll(0, c.expiresIn, token, &last)) << c.replies.back().body;
    EXPECT_EQ(c.lastStatus, last.status);
    EXPECT_TRUE(tokenReplies.empty()) << c.replies.back().body;
    EXPECT_TRUE(token.empty());
  }
}

TEST_F(ScriptedDeviceFlowTest, ATokenReplyThatIsNotJsonIsAnError) {
  tokenReplies = {Reply{200, "plain text"}};
  std::string token;
  EXPECT_EQ(RegistrationRestApi::kJsonReplyError, CloudTest::ErrorOf([&] { Poll(3, 0, token); }).GetCode());
}

TEST_F(ScriptedDeviceFlowTest, DeviceDataIsReadAndFormValuesAreEncoded) {
  deviceReply = R"({"device_code":"d","user_code":"U-1","verification_uri":"v","verification_uri_complete":"vc","expires_in":600})";
  RegistrationRestApi::ServerApi api = Api();
  RegistrationRestApi::DeviceAuthorizationData data;
  EXPECT_EQ(200, api.GetDeviceAuthorizationData("installer", "openid offline", L"host \u0416&", data).status);
  EXPECT_EQ("U-1", data.userCode);
  EXPECT_EQ("vc", data.verificationUriComplete);
  EXPECT_EQ(600, data.expiresIn);
  EXPECT_EQ(0, data.interval);
  EXPECT_EQ("client_id=installer&scope=openid%20offline&display_name=host%20%D0%96%26",
            server_.Requests().back().body);
}

TEST_F(ScriptedDeviceFlowTest, EndpointsElsewhereOverPlainHttpAreNotUsed) {
  metadata = Reply{200, R"({"device_authorization_endpoint":"http://attacker.example/device","token_endpoint":"x"})"};
  RegistrationRestApi::ServerApi api = Api();
  RegistrationRestApi::DeviceAuthorizationData data;
  // Still not read after the document: each call asks for it again and sends nothing else.
  EXPECT_EQ(200, api.GetDeviceAuthorizationData("c", "s", L"n", data).status);
  EXPECT_EQ(200, api.GetDeviceAuthorizationData("c", "s", L"n", data).status);
  EXPECT_TRUE(data.deviceCode.empty());
  EXPECT_EQ(2u, server_.Requests().size());
  for (const Received& request : server_.Requests()) EXPECT_EQ("/.well-known/openid-configuration", request.target);
}

TEST_F(ScriptedDeviceFlowTest, MetadataFailureIsReturned) {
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
  EXPECT_EQ(0, RegistrationRestApi::ParseRawResponse("no separator").status);
  EXPECT_EQ("no separator", RegistrationRestApi::ParseRawResponse("no separator").body);
  EXPECT_EQ(200, RegistrationRestApi::ParseRawResponse("200;").status);
  EXPECT_EQ("", RegistrationRestApi::ParseRawResponse("200;").body);
  EXPECT_EQ("plain", RegistrationRestApi::FormatServerResponse({0, "plain"}));
  EXPECT_TRUE(RegistrationRestApi::ParseJsonOrNull("").is<picojson::null>());
  const std::string logged =
      RegistrationRestApi::FormatServerResponse({200, R"({"access_token":"secret-t","scope":"openid"})"});
  EXPECT_EQ("200\n{\n   \"access_token\": \"*****\",\n   \"scope\": \"openid\"\n}\n", logged);
}

}  // namespace
