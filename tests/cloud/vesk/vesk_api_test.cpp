#include "cloud/vesk/vesk_api.h"

#include <gtest/gtest.h>

#include "cloud/stand_in/cloud_fixture.h"
#include "cloud/vesk/vesk_errors.h"
#include "core/strings/text_conversion.h"
#include "net/http/http_errors.h"

namespace {

using CloudTest::ErrorOf;
using CloudTest::Received;
using CloudTest::Reply;

class VeskApiTest : public CloudTest::HttpsServiceTest {
 protected:
  // Answers each path from the table; anything else 404.
  [[nodiscard]] TestSupport::PeerProblem Serve(std::map<std::string, Reply> replies) {
    // The table is copied into the handler, because the handler still answers requests after Serve
    // has returned and its parameter is gone.
    return StartService([replies](const Received& request) {
      // The query is cut off before the lookup, so "/api/1/accounts/?login=ann" is found under
      // "/api/1/accounts/". Without a '?', find gives npos and substr keeps the whole target.
      const std::string path = request.target.substr(0, request.target.find('?'));
      const auto found = replies.find(path);
      return found != replies.end() ? found->second : Reply{404, "{}"};
    });
  }
  Vesk::VeskApi Anonymous(const std::string& url = "https://localhost") {
    // The address goes through NormalizeUrl, so a test can pass a raw form such as " localhost/ "
    // and still reach the local server.
    return Vesk::VeskApi(Http::Endpoint{Vesk::NormalizeUrl(url), 443, false}, Vesk::TlsOptions{CaBundle()},
                         std::nullopt);
  }
  Vesk::VeskApi WithCredentials() {
    // In Basic authentication the first colon ends the login, so the colon in "pw:1" has to stay
    // part of the password.
    return Vesk::VeskApi(Http::Endpoint{"https://localhost", 443, false}, OrvaInstaller::Credentials{L"ann", L"pw:1"},
                         Vesk::TlsOptions{CaBundle()}, std::nullopt);
  }
};

TEST(VeskNormalizeUrl, TrimsOneTrailingSlashAndAddsTheScheme) {
  // The slash is followed by a blank and a tab, so the blanks must go before the slash can be seen
  // as trailing.
  EXPECT_EQ("https://dc.example", Vesk::NormalizeUrl("  dc.example/ \t"));
  EXPECT_EQ("https://dc.example/", Vesk::NormalizeUrl("dc.example//"));
  // A trailing backslash is dropped like a slash, and a scheme that is already there is kept, even
  // when it is plain http.
  EXPECT_EQ("http://dc.example", Vesk::NormalizeUrl("http://dc.example\\"));
}

TEST_F(VeskApiTest, RegionalServerIsAskedWithTheEscapedLoginAndTheOrigin) {
  ORVA_REQUIRE_PEER(Serve({{"/api/1/accounts/", {200, R"({"server_url":"https://dc2.example"})"}}}));
  EXPECT_EQ("https://dc2.example", Anonymous(" localhost/ ").GetRegionalServer("ann&x=1 @b"));
  const Received request = server_.Requests().at(0);
  EXPECT_EQ("GET", request.method);
  // Unescaped, the '&' and '=' of the login would start a second query parameter named x. The
  // blank becomes %20, not '+'.
  EXPECT_EQ("/api/1/accounts/?login=ann%26x%3D1%20%40b", request.target);
  EXPECT_EQ("https://cloud.orva.example", request.headers.at("origin"));
  EXPECT_EQ(0u, request.headers.count("authorization"));
}

TEST_F(VeskApiTest, MissingFieldsReadAsEmpty) {
  // Three shapes of absence: a missing member, a missing member inside an object that is there,
  // and null where the host list is expected.
  ORVA_REQUIRE_PEER(Serve(
      {{"/api/1/accounts/", {200, "{}"}},
       {"/bc/api/qms/links/list", {200, R"({"installers_files":{}})"}},
       {"/api/1/users/self/hosts", {200, "null"}}}));
  Vesk::VeskApi api = Anonymous();
  EXPECT_EQ("", api.GetRegionalServer("ann"));
  EXPECT_EQ("", api.GetInstallationFilesBaseUrl());
  EXPECT_TRUE(api.GetHosts().empty());
}

TEST_F(VeskApiTest, CredentialsGoAsBasicAuthenticationAndHostsAreRead) {
  ORVA_REQUIRE_PEER(Serve(
      {{"/api/1/groups/self/backupconsole", {200, R"({"server_address":"bc.example","url":"u"})"}},
       {"/bc/api/qms/links/list", {200, R"({"installers_files":{"url":"https://files.example/"}})"}},
       {"/api/1/users/self/hosts",
        {200, R"([{"host":"h1.example","name":"web","port":443},{"host":"h2","name":"x","port":"7"}])"}}}));
  Vesk::VeskApi api = WithCredentials();
  const Vesk::BackupConsoleAddress console = api.GetBackupConsoleAddress();
  EXPECT_EQ("bc.example", console.serverAddress);
  EXPECT_EQ("u", console.url);
  EXPECT_EQ("https://files.example/", api.GetInstallationFilesBaseUrl());
  // This is the first request of the client, so the credentials are sent at once and not only
  // after the server has asked for them with a 401.
  EXPECT_EQ("Basic YW5uOnB3OjE=", server_.Requests().at(0).headers.at("authorization"));
  // A port given as text is not an integer: the reply is malformed.
  EXPECT_EQ(Vesk::kUnexpectedResponse, ErrorOf([&] { api.GetHosts(); }).GetCode());
  // GetHosts was the last call, so back() is its request: it did reach the server as a POST, and
  // only the reply was refused. One bad port spoils the whole list, although the first host is
  // well formed.
  EXPECT_EQ("POST", server_.Requests().back().method);
}

TEST_F(VeskApiTest, UserRolesFollowTheUserIdAndKeepTextualRoles) {
  // The id must stay one path segment, so its '/' becomes %2F and its blank %20. The table holds
  // the escaped path because the handler compares the target as it was received.
  ORVA_REQUIRE_PEER(Serve(
      {{"/api/2/users/me", {200, R"({"personal_tenant_id":"t","id":"a/b c"})"}},
       {"/api/2/users/a%2Fb%20c/access_policies",
        {200, R"({"items":[{"role_id":"company_admin"},{"x":1},"plain",{"role_id":7},{"role_id":{}}]})"}}}));
  // Items without a role_id, items that are not objects and roles that are objects are passed over
  // without an error. The number 7 is kept as the text "7".
  EXPECT_EQ((std::vector<std::string>{"company_admin", "7"}), WithCredentials().GetUserRoles());
}

// Members are read with jsoncpp's conversions: a number or boolean reads as its
// text, null as "" or 0, a real as its integer part; the reader stops after
// the first value.
TEST_F(VeskApiTest, RepliesFollowJsoncppsConversions) {
  ORVA_REQUIRE_PEER(Serve({{"/api/1/accounts/", {200, R"({"server_url":8443} and then some)"}},
                           {"/api/1/groups/self/backupconsole", {200, R"({"server_address":null,"url":true})"}},
                           {"/api/1/users/self/hosts", {200, R"([{"host":"h","name":"web","port":443.7},{"host":7,"port":null}])"}},
                           {"/api/2/users/me", {200, R"({"personal_tenant_id":"t","id":42})"}},
                           {"/api/2/users/42/access_policies",
                            {200, R"({"items":[{"role_id":true},{"role_id":null},{"role_id":1.5},{"role_id":[]}]})"}}}));
  Vesk::VeskApi api = WithCredentials();
  EXPECT_EQ("8443", api.GetRegionalServer("ann"));
  const Vesk::BackupConsoleAddress console = api.GetBackupConsoleAddress();
  EXPECT_EQ("", console.serverAddress);
  EXPECT_EQ("true", console.url);
  const std::vector<Vesk::Host> hosts = api.GetHosts();
  ASSERT_EQ(2u, hosts.size());
  EXPECT_EQ(443, hosts[0].port);
  EXPECT_EQ("7", hosts[1].host);
  EXPECT_EQ("", hosts[1].name);
  EXPECT_EQ(0, hosts[1].port);
  // The null role and the array are left out, so the four items give two roles. The request for
  // them went to /api/2/users/42/, the path made from the numeric id.
  EXPECT_EQ((std::vector<std::string>{"true", "1.5"}), api.GetUserRoles());
}

TEST_F(VeskApiTest, UserRolesRefuseUnusableReplies) {
  struct Case {
    std::string me;
    std::string policies;
    std::uint32_t code;
    // The number of requests shows where the call gave up: 1 when the user reply was refused, 2
    // when the policies were asked for as well.
    std::size_t requests;
  };
  const Case cases[] = {
      {R"({"personal_tenant_id":null,"id":"u"})", "{}", Vesk::kNotCustomerAccount, 1},
      {R"({"personal_tenant_id":"t"})", "{}", Vesk::kUnexpectedResponse, 1},
      {R"({"personal_tenant_id":"t","id":{"a":1}})", "{}", Vesk::kUnexpectedResponse, 1},
      {R"({"personal_tenant_id":"t","id":"u"})", R"({"items":{}})", Vesk::kUnexpectedResponse, 2},
      {R"({"personal_tenant_id":"t","id":"u"})", "[1]", Vesk::kUnexpectedResponse, 2},
  };
  std::string me, policies;
  // The replies are captured by reference, so each case changes what the running server answers by
  // assigning me and policies before its call.
  ORVA_REQUIRE_PEER(StartService([&](const Received& request) {
    return request.target == "/api/2/users/me" ? Reply{200, me} : Reply{200, policies};
  }));
  Vesk::VeskApi api = WithCredentials();
  // The server keeps its requests from case to case, so each count is a difference. The first
  // three cases make one request each and the fourth two, which leaves 5 here before the last case
  // brings the total to 7.
  std::size_t before = 0;
  for (const Case& c : cases) {
    me = c.me;
    policies = c.policies;
    const Common::Error error = ErrorOf([&] { api.GetUserRoles(); });
    EXPECT_EQ(c.code, error.GetCode()) << c.me << " " << c.policies;
    EXPECT_EQ(c.requests, server_.Requests().size() - before) << c.me;
    if (c.code == Vesk::kUnexpectedResponse) {
      // The error carries the body that was refused: the user reply after one request, the
      // policies after two.
      EXPECT_EQ(c.requests == 1 ? c.me : c.policies, CloudTest::TextParam(error, "Response"));
    }
    before = server_.Requests().size();
  }
}

TEST_F(VeskApiTest, StatusesAndBodiesMapToTheirErrors) {
  struct Case {
    int status;
    std::string body;
    std::uint32_t code;
    std::wstring text;
  };
  const std::wstring accessDenied =
      L"Access denied. Possible reasons:\n1) The account is disabled. Contact your service administrator.\n"
      L"2) The account does not belong to a customer group. Enter another account.\n3) ";
  // A 401 body is parsed for details, so an empty one fails as bad JSON, while the other error
  // statuses are mapped with no body at all. A code with a message gives "E7: Locked"; code 12
  // without a message falls back to the general text, and 1037 has a text of its own.
  const Case cases[] = {
      {401, R"({"error":{"code":1037}})", Vesk::kUnauthorized,
       L"Cannot accept the credentials because two-factor authentication is enabled in the backup console. To "
       L"register the machine, use registration token or code. Contact your organization administrator for details "
       L"about two-factor authentication."},
      {401, R"({"error":{"code":"E7","message":"Locked"}})", Vesk::kUnauthorized, L"E7: Locked"},
      {401, R"({"error":{"code":12}})", Vesk::kUnauthorized, L"The login or password is incorrect."},
      {401, "{}", Vesk::kUnauthorized, L"The login or password is incorrect."},
      {401, "", Vesk::kJsonParseFailed, L""},
      {401, R"({"error":[1]})", Vesk::kUnexpectedResponse, L"Unexpected response from server received."},
      {403, "", Vesk::kAccessDenied, accessDenied},
      {404, "", Vesk::kRequestFailed,
       L"Failed to connect to the backup account server. Contact your service administrator."},
      {423, "", Vesk::kAccountDisabled, L"The backup account is not activated or is disabled."},
      {503, "", Vesk::kRequestFailed, L"The management server is unavailable."},
      {500, "", Vesk::kRequestFailed, L"An unexpected error has occurred. HTTP response code: 500."},
      {200, "not json", Vesk::kJsonParseFailed, L""},
      {200, "", Vesk::kJsonParseFailed, L""},
  };
  Reply current;
  ORVA_REQUIRE_PEER(StartService([&](const Received&) { return current; }));
  Vesk::VeskApi api = Anonymous();
  for (const Case& c : cases) {
    current = Reply{c.status, c.body};
    const Common::Error error = ErrorOf([&] { api.GetBackupConsoleAddress(); });
    // A wrong code ends the test here, because the checks below are chosen by the expected code.
    ASSERT_EQ(c.code, error.GetCode()) << c.status << " " << c.body;
    const std::wstring text = error.GetText();
    if (c.code == Vesk::kJsonParseFailed) {
      // jsoncpp's reader's messages, an empty body included.
      EXPECT_EQ(L"Failed to parse json: * Line 1, Column 1\n  Syntax error: value, object or array expected.\n.", text)
          << c.body;
    } else if (c.code == Vesk::kAccessDenied) {
      // Only the beginning is compared: the expected text stops at the number of the third reason.
      EXPECT_EQ(0u, text.find(c.text));
    } else {
      EXPECT_EQ(c.text, text) << c.status << " " << c.body;
    }
    if (c.code != Vesk::kJsonParseFailed && c.code != Vesk::kUnexpectedResponse) {
      // Parse failures and unexpected responses are left out of this check; for the other errors
      // the HTTP status must travel with the error.
      EXPECT_EQ(static_cast<std::uint64_t>(c.status), CloudTest::NumberParam(error, "StatusCode"));
    }
    if (c.code == Vesk::kUnexpectedResponse) {
      EXPECT_EQ(c.body, CloudTest::TextParam(error, "Response"));
      // The outer error tells the caller that the reply was unusable, and its cause keeps the
      // reason: "error" was an array where an object was needed.
      EXPECT_EQ(Vesk::kJsonParseFailed, error.GetCause().GetCode());
      // The cause carries jsoncpp's exception text.
      EXPECT_EQ(L"Failed to parse json: in Json::Value::find(begin, end): requires objectValue or nullValue.",
                error.GetCause().GetText());
    }
  }
}

TEST_F(VeskApiTest, TheServerMustBeTrustedByTheBundle) {
  ORVA_REQUIRE_PEER(Serve({{"/api/1/accounts/", {200, "{}"}}}));
  Vesk::VeskApi untrusted(Http::Endpoint{"https://localhost", 443, false},
                          Vesk::TlsOptions{NetTest::TestCa::Get().OtherPem()}, std::nullopt);
  EXPECT_EQ(Http::kTransferError, ErrorOf([&] { untrusted.GetRegionalServer("a"); }).GetCode());
  // The same unsuitable bundle is used again, so the success can only come from the flag set to
  // true. The empty string read from "{}" shows that a reply came through.
  Vesk::VeskApi skipping(Http::Endpoint{"https://localhost", 443, false},
                         Vesk::TlsOptions{NetTest::TestCa::Get().OtherPem(), true}, std::nullopt);
  EXPECT_EQ("", skipping.GetRegionalServer("a"));
}

TEST(VeskApiCredentials, AreNeverSentOverPlainHttp) {
  // Building the client is enough to raise the error, so no request can have carried the
  // credentials.
  const Common::Error error = ErrorOf([] {
    Vesk::VeskApi api(Http::Endpoint{"http://localhost", 443, false}, OrvaInstaller::Credentials{L"a", L"b"},
                      Vesk::TlsOptions{}, std::nullopt);
  });
  EXPECT_EQ(0x624E20u, error.GetCode());
}

}  // namespace
