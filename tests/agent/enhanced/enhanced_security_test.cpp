/*
 * Drives the API made by CreateEnhancedSecurityApi against two local HTTP servers, one for the
 * agent service and one for MMS. The API finds the first through the tolvyn.info file and the
 * second through the port in a unit file named by a registry value. Each test sets the next MMS
 * reply with Answer, calls the API and checks the result, the raised error and the request MMS
 * received. The reply is shared with the server's handler, so both sides take the same lock.
 */
#include "agent/enhanced/enhanced_security.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "agent/stand_in/agent_fixture.h"
#include "agent/stand_in/agent_service.h"
#include "agent/stand_in/http_stand_in.h"
#include "agent/stand_in/key_pair_files.h"
#include "agent/stand_in/test_keys.h"
#include "agent/transfer/library_settings.h"
#include "core/registry/registry_functions.h"
#include "core/strings/text_conversion.h"

namespace EnhancedSecurity {
namespace {

using AgentTest::StandInReply;

// Runs the call and returns the code of the Common::Error it raises, or 0 when it returns
// normally. Other exceptions pass through. Text and response are filled only when an error was
// caught, and response comes from the parameter of that name on the error's node.
std::uint32_t CodeOf(const std::function<void()>& call, std::wstring* text = nullptr, std::string* response = nullptr) {
  try {
    call();
  } catch (const Common::Error& error) {
    if (text != nullptr) *text = error.GetText();
    if (response != nullptr) *response = error.GetNode()->type->GetTextParamA(error.GetNode(), "response");
    return error.GetCode();
  }
  return 0;
}

class EnhancedSecurityTest : public testing::Test {
 protected:
  // The API is created last, after the key pair, registration, location file, unit file and
  // registry value are in place, so whatever it reads first is already there.
  void SetUp() override {
    ORVA_REQUIRE_PEER(AgentTest::GetTestKey(0, key));
    AgentTest::PlaceKeyPair(key, home, service);
    service.SetRegistration(R"({"cloud":true,"server":"https://cloud","tenantId":"t"})");
    home.Write("var/run/tolvyn/tolvyn.info", "location: " + service.Url() + "\n");
    // The server's port is known only at run time, so it is written to the unit file instead of
    // being assumed.
    home.Write("mms.unit", "port: " + std::to_string(mms.Port()) + "\n");
    ASSERT_EQ(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, L"Software\\Quorbel\\Keepmere\\Settings",
                                         L"MMSUnitFile", Common::RegValueData(Common::Utf8ToWString(home.Home() + "\\mms.unit")))
                  .GetCode(),
              0u);
    api = CreateEnhancedSecurityApi();
  }
  // The unit name is set through a free function and would outlive the fixture, so it is cleared
  // for the tests that follow.
  void TearDown() override { Tlv::SetUnitName(""); }
  void Answer(int status, const std::string& body) {
    std::lock_guard<std::mutex> guard(lock);
    reply = {status, body};
  }

  AgentTest::TestKey key;
  AgentTest::AgentHome home;
  AgentTest::AgentService service;
  AgentTest::LogCapture log;
  std::mutex lock;
  StandInReply reply{200, "{}"};
  // The handler uses lock and reply, so both are declared before the server. Members are destroyed
  // in reverse order, which means the server goes first and its handler never sees a dead lock or
  // reply.
  AgentTest::HttpStandIn mms{[this](const AgentTest::StandInRequest&) {
    std::lock_guard<std::mutex> guard(lock);
    return reply;
  }};
  std::unique_ptr<EnhancedSecurityApi> api;
};

TEST_F(EnhancedSecurityTest, UnregisteredAgentIsNotAskedAbout) {
  // An empty server and tenant mean that the agent is not registered. The answer is then false
  // without a single request to MMS.
  service.SetRegistration(R"({"cloud":true,"server":"","tenantId":""})");
  EXPECT_FALSE(api->IsEnhancedSecurityEnabled());
  EXPECT_TRUE(mms.Received().empty());
}

TEST_F(EnhancedSecurityTest, EnabledFlagIsReadWithTheUsualConversions) {
  struct Case {
    int status;
    std::string body;
    std::uint32_t code;
    bool enabled;
  };
  // Numbers and null convert to bool, so 0.5 is true and null is false, but a string or an object
  // is refused. Status 201 is read like 200, while 204 has no body to read and is refused. Text
  // after the closing brace is ignored. With 401 or 500 the status decides, even when the body
  // would have been valid.
  const Case cases[] = {
      {200, R"({"enabled":true})", 0, true},     {201, R"({"enabled":1})", 0, true}, {204, "", kUnexpectedResponse, false},
      {200, R"({"enabled":null})", 0, false},    {200, R"({"enabled":"true"})", kUnexpectedResponse, false},
      {200, R"({"enabled":{}})", kUnexpectedResponse, false}, {200, "", kUnexpectedResponse, false},
      {200, "[true]", kUnexpectedResponse, false}, {200, "{enabled", kJsonReadError, false},
      {200, R"({"enabled":0.5})", 0, true},       {200, R"({"enabled":0})", 0, false},
      {200, R"({"enabled":false} trailing)", 0, false},
      {401, R"({"enabled":true})", kConnectionFailed, false}, {500, "down", kConnectionFailed, false},
  };
  for (const Case& c : cases) {
    Answer(c.status, c.body);
    bool enabled = false;
    std::string response;
    // The response text is asked for only where a failed status is expected, since that error has
    // to carry the server's body.
    EXPECT_EQ(CodeOf([&] { enabled = api->IsEnhancedSecurityEnabled(); }, nullptr,
                     c.code == kConnectionFailed ? &response : nullptr),
              c.code)
        << c.body;
    // After an error the flag still has its initial false, so comparing it would prove nothing.
    if (c.code == 0) {
      EXPECT_EQ(enabled, c.enabled) << c.body;
    }
    if (c.code == kConnectionFailed) {
      EXPECT_EQ(response, c.body);
    }
  }
  const auto request = mms.Received().back();
  EXPECT_EQ(request.target, "/api/mms/tenant_settings/enhanced_security");
  EXPECT_EQ(request.Header("Authorization").rfind("bearer ", 0), 0u);
  // The prefix "bearer " is 7 characters long, so a longer header proves that a token follows it.
  EXPECT_GT(request.Header("Authorization").size(), 7u);
  EXPECT_EQ(service.ReceivedFor("POST", "/idp/clients").back().Header("X-Unit-Name"), "mms");
}

TEST_F(EnhancedSecurityTest, PasswordCheckReadsComplexityAndWeaknesses) {
  // The repeated shortPassword is deliberate input: a weakness named twice sets its flag once more
  // and is no error.
  Answer(200, R"({"is_password_valid":false,"complexity":"satisfactory",)"
              R"("weaknesses":["shortPassword","nonAlphaNumericIsAbsent","shortPassword"]})");
  const PasswordCheckResult result = api->ValidatePassword(L"pässword");
  EXPECT_FALSE(result.isPasswordValid);
  EXPECT_EQ(result.complexity, kSatisfactory);
  EXPECT_TRUE(result.shortPassword);
  EXPECT_TRUE(result.nonAlphaNumericIsAbsent);
  EXPECT_FALSE(result.upperCaseLetterIsAbsent || result.lowerCaseLetterIsAbsent || result.base10DigitIsAbsent);
  const auto request = mms.Received().back();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/api/mms/local_encryption/validate_password");
  // jsoncpp's styled form: tabs, a blank on each side of the colon, text
  // outside ASCII as \u escapes.
  EXPECT_EQ(request.body, "{\n\t\"password\" : \"p\\u00e4ssword\"\n}\n");
}

TEST_F(EnhancedSecurityTest, PasswordCheckRefusesUnknownOrMalformedReplies) {
  struct Case {
    std::string body;
    std::uint32_t code;
    std::wstring text;
  };
  // Names are compared with their case, so "Strong" is unknown although "strong" is accepted. The
  // number 2 is first turned into text and then reported as '2'. One unknown weakness spoils the
  // whole reply even after a known one. Missing members and wrong container types count as an
  // unexpected response.
  const Case cases[] = {
      {R"({"is_password_valid":true,"complexity":"Strong","weaknesses":[]})", kUnknownValue,
       L"Received unknown value 'Strong' for tag 'complexity'."},
      {R"({"is_password_valid":true,"complexity":2,"weaknesses":[]})", kUnknownValue,
       L"Received unknown value '2' for tag 'complexity'."},
      {R"({"is_password_valid":true,"complexity":"weak","weaknesses":["shortPassword","tooShort"]})", kUnknownValue,
       L"Received unknown value 'tooShort' for tag 'weaknesses'."},
      {R"({"complexity":"weak","weaknesses":[]})", kUnexpectedResponse, L"Received unexpected response from server."},
      {R"({"is_password_valid":true,"complexity":[],"weaknesses":[]})", kUnexpectedResponse, L""},
      {R"({"is_password_valid":true,"complexity":"weak","weaknesses":{}})", kUnexpectedResponse, L""},
      {R"({"is_password_valid":true,"complexity":"weak","weaknesses":[[]]})", kUnexpectedResponse, L""},
      {R"({"is_password_valid":true,"complexity":"weak"})", kUnexpectedResponse, L""},
  };
  for (const Case& c : cases) {
    Answer(200, c.body);
    std::wstring text;
    EXPECT_EQ(CodeOf([&] { api->ValidatePassword(L"x"); }, &text), c.code) << c.body;
    // An empty text in a case means that only the code is checked.
    if (!c.text.empty()) {
      EXPECT_EQ(text, c.text) << c.body;
    }
  }
  // The validity flag takes the number 1 as true, and an empty list of weaknesses is a complete
  // answer.
  Answer(200, R"({"is_password_valid":1,"complexity":"strong","weaknesses":[]})");
  const PasswordCheckResult strong = api->ValidatePassword(L"x");
  EXPECT_TRUE(strong.isPasswordValid);
  EXPECT_EQ(strong.complexity, kStrong);
}

TEST_F(EnhancedSecurityTest, AReplyThatIsNotJsonGivesTheReadersMessages) {
  Answer(200, "{enabled");
  std::wstring text;
  EXPECT_EQ(CodeOf([&] { api->IsEnhancedSecurityEnabled(); }, &text), kJsonReadError);
  // The brace is column 1, and at column 2 the reader finds a bare word where a quoted member name
  // has to stand. Its message is passed on unchanged, with the final line break.
  EXPECT_EQ(text, L"* Line 1, Column 2\n  Missing '}' or object member name\n");
}

TEST_F(EnhancedSecurityTest, SetPasswordPostsItAndIgnoresTheReply) {
  Answer(200, "not json");
  // An empty password is sent like any other, and the reply "not json" raises nothing because the
  // body is not parsed.
  api->SetPassword(L"");
  EXPECT_EQ(mms.Received().back().target, "/api/mms/local_encryption");
  EXPECT_EQ(mms.Received().back().body, "{\n\t\"password\" : \"\"\n}\n");
  // The library escapes quotes and back-slashes and leaves "/" as it is.
  api->SetPassword(L"a/b\"c\\d");
  EXPECT_EQ(mms.Received().back().body, "{\n\t\"password\" : \"a/b\\\"c\\\\d\"\n}\n");
  // Only the body is ignored; a failing status still raises an error.
  Answer(503, "");
  EXPECT_EQ(CodeOf([&] { api->SetPassword(L"p"); }), kConnectionFailed);
}

}  // namespace
}  // namespace EnhancedSecurity
