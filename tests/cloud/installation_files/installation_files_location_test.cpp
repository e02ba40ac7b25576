// Where the installation files come from: the registration address found
// in its order, and the account server's base URL for it (stand-in on 443 in
// the test's own network namespace, where the built-in default resolves
// nowhere).

#include <gtest/gtest.h>

#include "cloud/installation_files/resolve_installation_files_cloud_operation.h"
#include "cloud/registration_address/registration_address.h"
#include "cloud/stand_in/cloud_fixture.h"
#include "support/log_capture.h"
#include "cloud/stand_in/logic_fixture.h"
#include "core/strings/text_conversion.h"
#include "files/zip/module_zip.h"
#include "installer/domain/retry/retry_policies.h"
#include "installer/framework/operations/progress_callback.h"
#include "installer/operations/resolution/server_address.h"

namespace {

using CloudTest::Received;
using CloudTest::Reply;

const std::string kLinks = "/bc/api/qms/links/list";

// The web installation files fill in the placeholders.
std::wstring BuildPath() { return L"/{version}/multi/{bitness}/windows"; }

// Tests put the three address sources in place (options_, agentAddress_ and the injected text) and
// then call Location(), which builds a new operation and returns the web location. An empty
// location means that the default one is to be used.
class InstallationFilesLocationTest : public CloudTest::HttpsServiceTest {
 protected:
  // The build's path is a string of the program's resource archive.
  static void SetUpTestSuite() { Files::InstallModuleZip(); }
  [[nodiscard]] TestSupport::PeerProblem ServeLinks(Reply reply) {
    // The reply is captured by value because the handler runs long after this call has returned.
    return StartService([reply](const Received& request) {
      return request.target == kLinks ? reply : Reply{404, "{}"};
    });
  }
  std::wstring Location(const std::string& injected = {}) {
    OrvaInstaller::ResolveInstallationFilesCloudOperation operation(
        logic_, options_, progress_, std::make_shared<EnterpriseInstaller::UnattendedRetry>(1, 0), injected,
        [this] {
          // Counted before the failure is raised, so agentAsked_ tells whether the lookup was
          // reached, whatever came of it.
          ++agentAsked_;
          if (agentFails_) throw Common::Error(COMMON_ERROR_LOCATION, 0x624E20, L"settings library");
          return agentAddress_;
        },
        [this] { return CaBundle(); });
    return operation.GetWebInstallationFilesLocation();
  }

  std::shared_ptr<OrvaInstaller::InstallerLogic> logic_ = std::make_shared<OrvaInstaller::InstallerLogic>();
  std::shared_ptr<TestSupport::FakeCmdLogic> options_ =
      std::make_shared<TestSupport::FakeCmdLogic>([this] { return logic_->GetSpecification(); });
  EnterpriseInstaller::NullProgressCallback progress_;
  std::wstring agentAddress_;
  bool agentFails_ = false;
  int agentAsked_ = 0;
};

// The location expected from this reply is the url followed by BuildPath(), with the placeholders
// still in it.
const Reply kBaseUrl{200, R"({"installers_files":{"url":"https://files.example/agent"}})"};

// One row gives the three sources and the address that must win. A null option and an empty one
// differ: null passes the search on to the agent, while empty ends it with the built-in default.
struct OrderCase {
  const char* name;
  const wchar_t* option;  // null: not given
  const wchar_t* agent;
  const char* injected;
  const char* used;  // the address logged as used
  bool agentAsked;
  const char* firstLine;
};

class AddressOrderTest : public InstallationFilesLocationTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(AddressOrderTest, DecidesTheAccountServerAsked) {
  const OrderCase& c = GetParam();
  ORVA_REQUIRE_PEER(ServeLinks(kBaseUrl));
  // A null leaves the option out of the map altogether; storing an empty text instead would test
  // the other case.
  if (c.option) options_->given["reg-address"] = c.option;
  agentAddress_ = c.agent;
  TestSupport::LogCapture log;
  const std::wstring location = Location(c.injected);
  // An empty used stands for the built-in default, which is asked of the program so that the table
  // need not repeat it.
  const std::string used = std::string(c.used).empty() ? OrvaInstaller::GetDefaultRegistrationAddress() : c.used;
  const std::vector<std::string> lines = log.Lines();
  ASSERT_GE(lines.size(), 2u) << log.All();
  EXPECT_EQ(c.firstLine, lines[0]);
  EXPECT_EQ("Use registration address:\n'" + used + "'", lines[1]);
  // A given option, even an empty one, settles the matter before the installed agent is looked up.
  // Without an option the lookup happens exactly once, also when its answer is empty.
  EXPECT_EQ(c.agentAsked, agentAsked_ == 1);
  if (used.find("localhost") != std::string::npos) {
    EXPECT_EQ(L"https://files.example/agent" + BuildPath(), location);
    ASSERT_EQ(1u, server_.Requests().size());
    EXPECT_EQ(0u, server_.Requests()[0].headers.count("authorization"));
  } else {
    // The built-in default does not resolve here: the default web location follows.
    EXPECT_EQ(L"", location);
    EXPECT_TRUE(server_.Requests().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddressOrderTest,
    ::testing::Values(
        OrderCase{"EmptyOptionTakesTheDefault", L"", L"localhost:443", "https://localhost", "", false,
                  "Try to get registration address from options. Address is:\n'empty'"},
        OrderCase{"OptionWins", L"localhost", L"127.0.0.1:443", "https://127.0.0.1", "localhost", false,
                  "Try to get registration address from options. Address is:\n'localhost'"},
        OrderCase{"InstalledAgentBeforeInjected", nullptr, L"localhost:443", "https://127.0.0.1", "localhost:443",
                  true, "Try to get registration address from qms. Address is:\n'localhost:443'"},
        OrderCase{"InjectedWithoutAgent", nullptr, L"", "https://localhost/", "https://localhost/", true,
                  "Try to get registration address from qms. Address is:\n'empty'"},
        OrderCase{"DefaultWithNeither", nullptr, L"", "", "", true,
                  "Try to get registration address from qms. Address is:\n'empty'"}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(InstallationFilesLocationTest, InstalledAgentsManagementServiceGivesHostAndPort) {
  ORVA_REQUIRE_PEER(ServeLinks(kBaseUrl));
  // A second server plays the installed agent's management service on a port of the system's
  // choosing, which can be read only after the start.
  CloudTest::StandInServer management;
  ORVA_REQUIRE_PEER(management.Start(
      [](const Received&) { return Reply{200, R"({"address":"localhost","port":443})"}; }, false, 0));
  const std::int32_t port = management.Port();
  // The real lookup takes the place of the fixture's fake one. It joins address and port from the
  // JSON reply into localhost:443, which must win over the injected 127.0.0.1.
  OrvaInstaller::ResolveInstallationFilesCloudOperation operation(
      logic_, options_, progress_, std::make_shared<EnterpriseInstaller::UnattendedRetry>(1, 0), "https://127.0.0.1",
      [port] { return OrvaInstaller::GetAgentRegistrationAddress(L"agentCore", [port] { return port; }); },
      [this] { return CaBundle(); });
  TestSupport::LogCapture log;
  EXPECT_EQ(L"https://files.example/agent" + BuildPath(), operation.GetWebInstallationFilesLocation());
  EXPECT_NE(log.All().find("Use registration address:\n'localhost:443'"), std::string::npos) << log.All();
}

TEST_F(InstallationFilesLocationTest, BaseUrlEndingInSlashKeepsItBeforeTheBuildPath) {
  ORVA_REQUIRE_PEER(ServeLinks(Reply{200, R"({"installers_files":{"url":"https://files.example/agent/"}})"}));
  options_->given["reg-address"] = L"localhost";
  // Nothing is trimmed: BuildPath() begins with a slash of its own, so the location has two in a
  // row, as in agent//{version}.
  EXPECT_EQ(L"https://files.example/agent/" + BuildPath(), Location());
}

TEST_F(InstallationFilesLocationTest, NoBaseUrlOrAFailureGivesTheDefaultLocation) {
  // A null installers_files is a valid answer without a base URL, so no failure line is looked
  // for; the other two replies must log one. All three end in the default location.
  const std::pair<Reply, const char*> cases[] = {
      {Reply{200, R"({"installers_files":null})"}, nullptr},
      {Reply{500, "{}"}, "Failed to get installation files url:\n'"},
      {Reply{200, "not json"}, "Failed to get installation files url:\n'"},
  };
  Reply current;
  // Captured by reference, so the one running service answers with the reply of the case at hand.
  ORVA_REQUIRE_PEER(StartService([&current](const Received&) { return current; }));
  options_->given["reg-address"] = L"https://localhost";
  for (const auto& [reply, logged] : cases) {
    current = reply;
    TestSupport::LogCapture log;
    EXPECT_EQ(L"", Location()) << reply.body;
    if (logged) {
      EXPECT_NE(log.All().find(logged), std::string::npos) << log.All();
    }
  }
  EXPECT_EQ(3u, server_.Requests().size()) << "asked once each, without retries";
}

TEST_F(InstallationFilesLocationTest, AccountServerIsVerifiedAgainstTheBundle) {
  ORVA_REQUIRE_PEER(ServeLinks(kBaseUrl));
  options_->given["reg-address"] = L"localhost";
  OrvaInstaller::ResolveInstallationFilesCloudOperation operation(
      logic_, options_, progress_, std::make_shared<EnterpriseInstaller::UnattendedRetry>(1, 0), "", {},
      [] { return NetTest::TestCa::Get().OtherPem(); });
  EXPECT_EQ(L"", operation.GetWebInstallationFilesLocation());
  // The option's presence counts, not its value. The same operation is used again, which shows
  // that the options are read at each call and not kept from construction.
  options_->given["skip-https-cert-verification"] = L"";
  EXPECT_EQ(L"https://files.example/agent" + BuildPath(), operation.GetWebInstallationFilesLocation());
}

TEST_F(InstallationFilesLocationTest, FailingLookupOfTheInstalledAgentFailsTheOperation) {
  agentFails_ = true;
  // An error from the lookup is passed on with its code and is not taken for an absent agent. No
  // service is started, because the search for the address fails before any request.
  EXPECT_EQ(0x624E20u, CloudTest::ErrorOf([this] { Location(); }).GetCode());
}

}  // namespace
