// The cloud registration check over the sample installation files, against
// the account server's and the registration server's stand-ins on 443 in
// the test's own network namespace.

#include <gtest/gtest.h>

#include "cloud/registration_check/check_cloud_registration_operation.h"
#include "cloud/registration_check/registration_check_errors.h"
#include "cloud/stand_in/cloud_fixture.h"
#include "support/log_capture.h"
#include "cloud/stand_in/logic_fixture.h"
#include "cloud/vesk/vesk_errors.h"
#include "installer/framework/connection/connection_check.h"
#include "installer/framework/settings/http_proxy_settings.h"
#include "net/http/http_errors.h"

namespace {

using CloudTest::ErrorOf;
using CloudTest::Received;
using CloudTest::Reply;
using Props = std::map<std::string, std::wstring>;

// Nothing listens on these in the test's network namespace.
constexpr int kClosedPort = 9;
// A second port, so that two unreachable hosts in one test can be told apart by their entries.
constexpr int kOtherClosedPort = 7;

// Builds the access policies reply. Roles "a" and "b" give
// {"items":[{"role_id":"a"},{"role_id":"b"}]}, and no roles give an empty list. Names are not
// escaped, so they must not contain quotes or backslashes.
std::string Policies(const std::vector<const char*>& roles) {
  std::string items;
  for (const char* role : roles) items += std::string(items.empty() ? "" : ",") + R"({"role_id":")" + role + "\"}";
  return R"({"items":[)" + items + "]}";
}

// Builds the hosts reply as a bare JSON array, with the port as a number. As above, the texts go
// in unescaped.
std::string HostList(std::initializer_list<std::tuple<const char*, const char*, int>> hosts) {
  std::string items;
  for (const auto& [host, name, port] : hosts) {
    items += std::string(items.empty() ? "" : ",") + R"({"host":")" + host + R"(","name":")" + name +
             R"(","port":)" + std::to_string(port) + "}";
  }
  return "[" + items + "]";
}

// The tests set the registration properties in sample_, start a server and call Run. The operation
// reads its input from sample_ and leaves host lists and the validation error in its management
// object, so the outcome is checked there, in the returned error and in the server's requests.
class CheckCloudRegistrationTest : public CloudTest::HttpsServiceTest {
 protected:
  void SetUp() override { ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem()); }

  // The account server: paths answered from the table, anything else 404.
  [[nodiscard]] TestSupport::PeerProblem ServeAccount(std::map<std::string, Reply> replies,
                                                     std::uint16_t port = 443) {
    // The table is captured by copy, because the server goes on answering after this function and
    // its parameter are gone.
    return StartService(
        [replies](const Received& request) {
          // The query is cut off before the lookup. Without a '?' find gives npos, and substr then
          // keeps the whole target.
          const auto found = replies.find(request.target.substr(0, request.target.find('?')));
          return found != replies.end() ? found->second : Reply{404, "{}"};
        },
        true, port);
  }
  [[nodiscard]] TestSupport::PeerProblem ServeAccountWithRoles(std::initializer_list<const char*> roles,
                                                              const std::string& hosts = "[]") {
    // The id "7" in the first reply is what makes the client ask for
    // /api/2/users/7/access_policies, so the two have to change together.
    return ServeAccount({{"/api/2/users/me", {200, R"({"personal_tenant_id":"t","id":"7"})"}},
                         {"/api/2/users/7/access_policies", {200, Policies(roles)}},
                         {"/api/1/users/self/hosts", {200, hosts}}});
  }
  void ByCredentials(const std::wstring& address = L"https://localhost") {
    sample_.SetRegistration({{"settings.mode", L"by-credentials"},
                             {"settings.address", address},
                             {"settings.login", L"ann"},
                             {"settings.password", L"Secret-Pw-1"}});
  }
  Common::Error Run(bool critical = true) {
    OrvaInstaller::CheckCloudRegistrationOperation operation(sample_.logic, sample_.managements, sample_.options,
                                                             critical, [this] { return CaBundle(); });
    return ErrorOf([&] { operation.Execute(CloudTest::SampleLogic::Handler()); });
  }
  // Targets as the server received them, with any query still attached, so a comparison with a
  // plain path matches only a request without one.
  std::vector<std::string> RequestedPaths() {
    std::vector<std::string> paths;
    for (const Received& request : server_.Requests()) paths.push_back(request.target);
    return paths;
  }

  CloudTest::SampleLogic sample_;
};

// The skip is decided before anything else is read. The properties are complete and the server is
// up, so a request or a raised proxy error would show that the check went further than it should.
TEST_F(CheckCloudRegistrationTest, NothingToRegisterIsSkippedWithoutNetworkOrProxySettings) {
  ORVA_REQUIRE_PEER(ServeAccountWithRoles({"backup_user"}));
  ByCredentials();
  // Deselecting the agent core deselects everything that needs it.
  sample_.Unit(L"agentCore")->SetProperty("selection.state", L"0");
  OrvaInstaller::SelectComponentsOperation(sample_.logic).SelectByIds(sample_.logic->GetSpecification(),
                                                                       {L"agentCore"}, false);
  // A proxy check error would end any check that reads the proxy settings.
  sample_.logic->GetHttpProxySettings()->SetCheckError(Common::Error(COMMON_ERROR_LOCATION, 0x624E94, L"proxy"));
  TestSupport::LogCapture log;
  EXPECT_FALSE(Run().IsSet());
  EXPECT_NE(log.All().find("any registerable component will be installed: '0'.\nSkipped.\n"), std::string::npos)
      << log.All();
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(CheckCloudRegistrationTest, OtherModesAreSkippedWhateverIsSelected) {
  ORVA_REQUIRE_PEER(ServeAccountWithRoles({"backup_user"}));
  // Besides modes that need no check, the list holds near misses: a capital letter, a trailing
  // blank and an empty text. Modes are compared exactly, so these are skipped as well.
  for (const wchar_t* mode : {L"script", L"skip", L"", L"Device-flow", L"by-token "}) {
    sample_.SetRegistration({{"settings.mode", mode}});
    TestSupport::LogCapture log;
    EXPECT_FALSE(Run().IsSet()) << Common::WideToUtf8String(mode);
    // '1' shows that components were selected, so the mode alone caused the skip.
    EXPECT_NE(log.All().find("any registerable component will be installed: '1'.\nSkipped.\n"), std::string::npos)
        << log.All();
  }
  EXPECT_TRUE(server_.Requests().empty());
}

// One incomplete set of properties, and the error it has to end with.
struct MissingCase {
  const char* name;
  Props registration;
  std::uint32_t code;
};

class MissingValueTest : public CheckCloudRegistrationTest, public ::testing::WithParamInterface<MissingCase> {};

// The server would accept the account, so the error can come only from the missing value, and the
// empty request list shows that it was found before any network use.
TEST_P(MissingValueTest, EndsTheCheckBeforeAnyRequest) {
  ORVA_REQUIRE_PEER(ServeAccountWithRoles({"backup_user"}));
  sample_.SetRegistration(GetParam().registration);
  EXPECT_EQ(GetParam().code, Run().GetCode());
  EXPECT_TRUE(server_.Requests().empty());
}

// Credentials need settings.address, while by-token and device-flow need settings.dcAddress. Those
// two cases do set settings.address, to show that it is not taken as a substitute. A missing login
// and a missing password share one error code.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingValueTest,
    ::testing::Values(
        MissingCase{"CredentialsWithoutAddress",
                    {{"settings.mode", L"by-credentials"}, {"settings.login", L"a"}, {"settings.password", L"p"}},
                    OrvaInstaller::kAddressNotSpecifiedCode},
        MissingCase{"CredentialsWithoutLogin",
                    {{"settings.mode", L"by-credentials"}, {"settings.address", L"localhost"}, {"settings.password", L"p"}},
                    OrvaInstaller::kCredentialsNotSpecifiedCode},
        MissingCase{"CredentialsWithoutPassword",
                    {{"settings.mode", L"by-credentials"}, {"settings.address", L"localhost"}, {"settings.login", L"a"}},
                    OrvaInstaller::kCredentialsNotSpecifiedCode},
        MissingCase{"TokenWithoutAddress",
                    {{"settings.mode", L"by-token"}, {"settings.address", L"localhost"}, {"settings.regToken", L"T"}},
                    OrvaInstaller::kAddressNotSpecifiedCode},
        MissingCase{"TokenWithoutToken",
                    {{"settings.mode", L"by-token"}, {"settings.dcAddress", L"localhost"}},
                    OrvaInstaller::kTokenNotSpecifiedCode},
        MissingCase{"DeviceFlowWithoutAddress",
                    {{"settings.mode", L"device-flow"}, {"settings.address", L"localhost"}},
                    OrvaInstaller::kAddressNotSpecifiedCode}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

// A token is only checked for being there. The check passes without asking the server, and the log
// says so without showing the token.
TEST_F(CheckCloudRegistrationTest, TokenWithAddressPassesWithoutAnyRequest) {
  ORVA_REQUIRE_PEER(ServeAccountWithRoles({"backup_user"}));
  sample_.SetRegistration({{"settings.mode", L"by-token"},
                           {"settings.dcAddress", L"https://localhost"},
                           {"settings.regToken", L"Tok-Secret-9"}});
  TestSupport::LogCapture log;
  EXPECT_FALSE(Run().IsSet());
  EXPECT_NE(log.All().find("A registration token is not validated. Skipped"), std::string::npos) << log.All();
  EXPECT_EQ(log.All().find("Tok-Secret-9"), std::string::npos) << log.All();
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(CheckCloudRegistrationTest, ProxyCheckErrorIsRaisedAsItIs) {
  ORVA_REQUIRE_PEER(ServeAccountWithRoles({"backup_user"}));
  // Address and token are left out as well. The proxy error is still the one raised, so the proxy
  // settings are checked before the values of the mode.
  sample_.SetRegistration({{"settings.mode", L"by-token"}});
  sample_.logic->GetHttpProxySettings()->SetCheckError(Common::Error(COMMON_ERROR_LOCATION, 0x624E97, L"auth"));
  TestSupport::LogCapture log;
  // The code set above comes back unchanged, not wrapped in a connection error.
  EXPECT_EQ(0x624E97u, Run().GetCode());
  EXPECT_NE(log.All().find("HTTP proxy settings is not valid."), std::string::npos) << log.All();
}

TEST_F(CheckCloudRegistrationTest, UnreachableAccountServerIsCannotConnectWithTheTestsCause) {
  ORVA_REQUIRE_PEER(CloudTest::EnterPrivateNetwork());  // nothing listens on 443
  ByCredentials(L"localhost");
  const Common::Error error = Run();
  ASSERT_EQ(OrvaInstaller::kCloudCannotConnectCode, error.GetCode()) << error.GetFullTextUtf8();
  EXPECT_NE(error.GetText().find(L"'https://localhost' using port '443'"), std::wstring::npos);
  // The cause is the one from the connection test that comes before the first account request, not
  // an error of the HTTP client.
  EXPECT_EQ(EnterpriseInstaller::kConnectFailed, error.GetCause().GetCode());
}

// No server is started on 443 here, so a connection test or request that ignored the port in the
// address would fail.
TEST_F(CheckCloudRegistrationTest, PortOfTheAddressIsWhereTheTestAndTheRequestsGo) {
  ORVA_REQUIRE_PEER(ServeAccount({{"/api/2/users/me", {200, R"({"personal_tenant_id":"t","id":"7"})"}},
                                  {"/api/2/users/7/access_policies", {200, Policies({"company_admin"})}}},
                                 8443));
  ByCredentials(L"https://localhost:8443/");
  EXPECT_FALSE(Run().IsSet());
  // One request for the user and one for the policies. This role needs no host check, so the host
  // list is not asked for, and the connection test itself does not count as a request.
  EXPECT_EQ(2u, server_.Requests().size());
}

// The roles of an account, the error they lead to, and whether the host list is asked for.
struct RolesCase {
  const char* name;
  std::vector<const char*> roles;
  std::uint32_t code;
  bool hostsAsked;
};

class RolesTest : public CheckCloudRegistrationTest, public ::testing::WithParamInterface<RolesCase> {};

TEST_P(RolesTest, DecideAccessAndTheHostCheck) {
  const RolesCase& c = GetParam();
  // The one listed host is critical and unreachable, so a role that leads to the host check always
  // ends with the critical hosts error. A code of 0 therefore means that the hosts were not
  // tested.
  ORVA_REQUIRE_PEER(
      ServeAccount({{"/api/2/users/me", {200, R"({"personal_tenant_id":"t","id":"7"})"}},
                    {"/api/2/users/7/access_policies", {200, Policies(c.roles)}},
                    {"/api/1/users/self/hosts", {200, HostList({{"127.0.0.1", "web", kClosedPort}})}}}));
  ByCredentials();
  // Left over as if from an earlier run, to show that the list is emptied even when the run tests
  // no hosts.
  sample_.Management()->SetUnavailableHosts({"stale"});
  EXPECT_EQ(c.code, Run().GetCode());
  const std::vector<std::string> paths = RequestedPaths();
  EXPECT_EQ(c.hostsAsked, std::find(paths.begin(), paths.end(), "/api/1/users/self/hosts") != paths.end());
  // Replaced on every run, also when nothing was tested.
  EXPECT_TRUE(sample_.Management()->GetUnavailableHosts().empty());
  // The critical list is filled exactly when the hosts were asked for, which ties the request seen
  // by the server to its result.
  EXPECT_EQ(c.hostsAsked, !sample_.Management()->GetUnavailableCriticalHosts().empty());
}

// One fitting role is enough: protection_admin counts although readonly stands before it. A role
// that needs no hosts outweighs one that does, so sync_share_user with backup_user skips the host
// check. With readonly alone, or with no role at all, the account is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, RolesTest,
    ::testing::Values(RolesCase{"BackupUserGetsTheHostCheck", {"backup_user"}, OrvaInstaller::kCriticalHostsUnavailableCode, true},
                      RolesCase{"ProtectionAdminGetsTheHostCheck", {"readonly", "protection_admin"}, OrvaInstaller::kCriticalHostsUnavailableCode, true},
                      RolesCase{"UnitAdminNeedsNoHosts", {"unit_admin"}, 0, false},
                      RolesCase{"SyncShareUserNeedsNoHosts", {"sync_share_user", "backup_user"}, 0, false},
                      RolesCase{"ReadOnlyAccount", {"readonly"}, Vesk::kReadOnlyAccount, false},
                      RolesCase{"NoRoleAtAll", {}, Vesk::kReadOnlyAccount, false}),
    [](const ::testing::TestParamInfo<RolesCase>& info) { return std::string(info.param.name); });

TEST_F(CheckCloudRegistrationTest, UnreachableOrdinaryHostIsListedAndPasses) {
  ORVA_REQUIRE_PEER(ServeAccountWithRoles({"backup_user"}, HostList({{"localhost", "web", 443},
                                                                     {"127.0.0.1", "ftp", kClosedPort},
                                                                     {"localhost", "backup_server", 443}})));
  ByCredentials();
  TestSupport::LogCapture log;
  EXPECT_FALSE(Run().IsSet());
  // Entries have the form host:port (name), the same text the log uses.
  const std::vector<std::string> other{"127.0.0.1:9 (ftp)"};
  EXPECT_EQ(other, sample_.Management()->GetUnavailableHosts());
  EXPECT_TRUE(sample_.Management()->GetUnavailableCriticalHosts().empty());
  EXPECT_NE(log.All().find("Connection to '127.0.0.1:9 (ftp)' is not available.\n"), std::string::npos) << log.All();
  EXPECT_NE(log.All().find("User roles: backup_user"), std::string::npos) << log.All();
  // The password must not reach the log, although the account requests were really made with it.
  EXPECT_EQ(log.All().find("Secret-Pw-1"), std::string::npos) << log.All();
}

TEST_F(CheckCloudRegistrationTest, UnreachableCriticalHostFailsAfterEveryHostIsTested) {
  // The critical host comes first and fails. The ftp and backup_server entries after it show
  // whether the check goes on or stops at the first failure.
  ORVA_REQUIRE_PEER(ServeAccountWithRoles({"backup_user"}, HostList({{"127.0.0.1", "web", kClosedPort},
                                                                     {"127.0.0.1", "ftp", kOtherClosedPort},
                                                                     {"localhost", "backup_server", 443}})));
  ByCredentials();
  TestSupport::LogCapture log;
  EXPECT_EQ(OrvaInstaller::kCriticalHostsUnavailableCode, Run().GetCode());
  EXPECT_EQ(std::vector<std::string>{"127.0.0.1:9 (web)"}, sample_.Management()->GetUnavailableCriticalHosts());
  // The ordinary host is still recorded although the check as a whole fails, and the two lists
  // stay separate.
  EXPECT_EQ(std::vector<std::string>{"127.0.0.1:7 (ftp)"}, sample_.Management()->GetUnavailableHosts());
  EXPECT_NE(log.All().find("Connection to '127.0.0.1:9 (web)' is not available. It's critical."), std::string::npos);
  // The last host of the list appears in the log, so every host was tested before the error was
  // raised.
  EXPECT_NE(log.All().find("host: 'localhost:443 (backup_server)'."), std::string::npos) << log.All();
}

TEST_F(CheckCloudRegistrationTest, AccountServerRefusalEndsTheCheckWithItsError) {
  // The first request is refused, so the roles and hosts are never reached.
  ORVA_REQUIRE_PEER(ServeAccount({{"/api/2/users/me", {401, R"({"error":{"code":1,"message":"no"}})"}}}));
  ByCredentials();
  // An old list must not survive a run that ends before the hosts: it would look like a result of
  // that run.
  sample_.Management()->SetUnavailableCriticalHosts({"stale"});
  EXPECT_EQ(Vesk::kUnauthorized, Run().GetCode());
  EXPECT_TRUE(sample_.Management()->GetUnavailableCriticalHosts().empty());
}

TEST_F(CheckCloudRegistrationTest, NonCriticalCheckRecordsTheOutcomeAndEndsNormally) {
  ORVA_REQUIRE_PEER(ServeAccountWithRoles({"readonly"}));
  ByCredentials();
  // The same account makes a critical check fail; here the run ends normally and the failure is
  // found only in the management object.
  EXPECT_FALSE(Run(false).IsSet());
  EXPECT_EQ(Vesk::kReadOnlyAccount, sample_.Management()->GetValidationError().GetCode());

  // The second run is skipped, and that replaces the recorded error with an empty one. An old
  // failure is therefore not kept once the mode no longer needs a check.
  sample_.SetRegistration({{"settings.mode", L"skip"}});
  EXPECT_FALSE(Run(false).IsSet());
  EXPECT_FALSE(sample_.Management()->GetValidationError().IsSet());
}

TEST_F(CheckCloudRegistrationTest, CriticalCheckRecordsNothingOnFailure) {
  ORVA_REQUIRE_PEER(ServeAccountWithRoles({"readonly"}));
  ByCredentials();
  // A marker code that the check itself does not raise here. Finding it afterwards shows that the
  // failing critical check left the recorded value alone.
  const Common::Error before(COMMON_ERROR_LOCATION, 0x1234, L"earlier");
  sample_.Management()->SetValidationError(before);
  EXPECT_EQ(Vesk::kReadOnlyAccount, Run().GetCode());
  EXPECT_EQ(0x1234u, sample_.Management()->GetValidationError().GetCode());
}

// In this mode the check asks the registration server for its metadata and needs no account, so
// one reply is enough for the server.
class DeviceFlowCheckTest : public CheckCloudRegistrationTest {
 protected:
  // Gives the same reply to any path. The test that cares about the path has to check the recorded
  // request.
  [[nodiscard]] TestSupport::PeerProblem ServeMetadata(Reply reply) {
    return StartService([reply](const Received&) { return reply; });
  }
  void DeviceFlow() {
    sample_.SetRegistration({{"settings.mode", L"device-flow"}, {"settings.dcAddress", L"localhost/"}});
  }
};

TEST_F(DeviceFlowCheckTest, MetadataOfTheRegistrationServerPasses) {
  ORVA_REQUIRE_PEER(ServeMetadata(Reply{200, R"({"issuer":"https://localhost/bc"})"}));
  DeviceFlow();
  EXPECT_FALSE(Run().IsSet());
  ASSERT_EQ(1u, server_.Requests().size());
  // Exactly one request is made, and the metadata path is appended to the /bc base address.
  EXPECT_EQ("/bc/.well-known/openid-configuration", server_.Requests()[0].target);
}

TEST_F(DeviceFlowCheckTest, StatusOutsideSuccessIsCannotConnectCausedByTheStatus) {
  ORVA_REQUIRE_PEER(ServeMetadata(Reply{404, "{}"}));
  DeviceFlow();
  const Common::Error error = Run();
  ASSERT_EQ(OrvaInstaller::kCloudCannotConnectCode, error.GetCode()) << error.GetFullTextUtf8();
  // The outer error names the full base address and the port, while its cause below names host and
  // port with the status.
  EXPECT_NE(error.GetText().find(L"'https://localhost/bc' using port '443'"), std::wstring::npos);
  const Common::Error cause = error.GetCause();
  EXPECT_EQ(OrvaInstaller::kRegistrationServerStatusCode, cause.GetCode());
  EXPECT_NE(cause.GetText().find(L"'localhost:443'. HTTP status code: 404."), std::wstring::npos)
      << cause.GetFullTextUtf8();
}

// The cause is the failed transfer of the metadata request itself. The check by credentials
// reports kConnectFailed from its connection test instead.
TEST_F(DeviceFlowCheckTest, UnreachableServerIsCannotConnectCausedByTheTransport) {
  ORVA_REQUIRE_PEER(CloudTest::EnterPrivateNetwork());  // nothing listens on 443
  DeviceFlow();
  const Common::Error error = Run();
  ASSERT_EQ(OrvaInstaller::kCloudCannotConnectCode, error.GetCode());
  EXPECT_EQ(Http::kTransferError, error.GetCause().GetCode()) << error.GetFullTextUtf8();
}

TEST_F(DeviceFlowCheckTest, ServerIsVerifiedUnlessTheOptionSaysOtherwise) {
  // The body is an empty object, so the passing run below also shows that a successful status is
  // enough and no issuer is demanded.
  ORVA_REQUIRE_PEER(ServeMetadata(Reply{200, "{}"}));
  DeviceFlow();
  // A bundle without the stand-in's CA.
  const auto otherBundle = [] { return NetTest::TestCa::Get().OtherPem(); };
  OrvaInstaller::CheckCloudRegistrationOperation verified(sample_.logic, sample_.managements, sample_.options, true,
                                                          otherBundle);
  const Common::Error error = ErrorOf([&] { verified.Execute(CloudTest::SampleLogic::Handler()); });
  EXPECT_EQ(OrvaInstaller::kCloudCannotConnectCode, error.GetCode());
  EXPECT_TRUE(error.GetCause().IsSet());

  // Both operations share these options, so this is added only after the verified run has ended.
  // The second run keeps the wrong bundle, and the option is the one thing that differs between
  // them.
  sample_.options->given["skip-https-cert-verification"] = L"";
  OrvaInstaller::CheckCloudRegistrationOperation unverified(sample_.logic, sample_.managements, sample_.options, true,
                                                            otherBundle);
  EXPECT_FALSE(ErrorOf([&] { unverified.Execute(CloudTest::SampleLogic::Handler()); }).IsSet());
}

}  // namespace
