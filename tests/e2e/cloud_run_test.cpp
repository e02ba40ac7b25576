// Unattended runs and the cloud registration: the settings are checked
// after the tuning and before anything is installed. Runs that reach a
// service do so in the test's own network namespace, where the stand-ins
// listen on their real ports and nothing else answers.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "e2e/program_run.h"
#include "platform/security/cert_store.h"
#include "support/peer_fixture.h"
#include "support/sample_set.h"
#include "support/samples_server.h"
#include "support/stand_in_server.h"

namespace {

using E2E::ProgramRun;

// Distinctive enough that no other text of a log holds it.
constexpr char kToken[] = "tok-Cl0ud-8Rq3-Nw5P";
using TestSupport::Received;
using TestSupport::Reply;

// Has to match the wording of the log exactly, since the tests search for it as plain text.
std::string OperationCompleted(const char* name) {
  return std::string("Operation '") + name + "' has been successfully completed.";
}

// Gives the code in lower-case hexadecimal without padding, so 0x627569 becomes "Error 0x627569".
std::string ErrorLine(std::uint32_t code) {
  char text[32];
  std::snprintf(text, sizeof text, "Error 0x%x", code);
  return text;
}

TEST(CloudRun, RegistrationByTokenPassesTuneWithoutAskingTheCloud) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  ProgramRun run;
  // "cloud.test" resolves nowhere: any request for it would fail the run.
  run.Start({"--quiet", "--installation-files=" + TestSupport::SamplesFile(""), "--reg-token=T",
             "--reg-address=https://cloud.test"});
  const std::string log = run.Log();
  // After the base tuning, in this order.
  std::size_t at = log.find(OperationCompleted("ResolveProductLanguageOperation"));
  for (const char* name : {"ResolveWhiteLabelingOperation", "ResolveRegistrationAddressOperation",
                           "CheckCloudRegistrationOperation", "CheckAntiTamperProtectionOperation"}) {
    ASSERT_NE(at, std::string::npos) << name << "\n" << log;
    // Each search starts where the previous one matched, so an operation that completed too early
    // is not found and the order is enforced. The assertion at the top of the loop checks the
    // previous result, which leaves the last one to the check after the loop.
    at = log.find(OperationCompleted(name), at);
  }
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_NE(log.find("dc address: 'https://cloud.test'."), std::string::npos) << log;
  EXPECT_NE(log.find("A registration token is not validated. Skipped"), std::string::npos) << log;
  EXPECT_EQ(log.find("host: '"), std::string::npos) << log;
}

// Without "installation-files" the account server of the registration
// address names the download server; the build's folder below it holds the
// sample set.
TEST(CloudRun, ByTokenFindsItsFilesThroughTheAccountServerAndInstalls) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  // Has to come before the servers start, because a socket stays in the network namespace in which
  // it was created.
  ORVA_REQUIRE_PEER(TestSupport::EnterPrivateNetwork());
  ProgramRun run;
  const std::string build = std::string("/") + ORVA_VERSION + "/multi/x64/windows";
  // The whole folder chain is made first, since a recursive copy creates the last folder of its
  // target but not missing parents. With the target present, the contents of the set are copied
  // into it.
  std::filesystem::create_directories(run.Path("www") + build);
  std::filesystem::copy(TestSupport::SamplesFile(""), run.Path("www") + build, std::filesystem::copy_options::recursive);
  TestSupport::SamplesServer downloads;
  // The download server starts before the account server because the account server's answer
  // contains its port, which is read after the start.
  ORVA_REQUIRE_PEER(downloads.Start(run.Path("www")));
  ASSERT_TRUE(run.TrustSamplesCa());
  // The test authority has to be among the machine's roots before the program runs, as the program
  // then connects over TLS.
  ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", NetTest::TestCa::Get().CaDer(), std::nullopt));
  const std::string base = "https://127.0.0.1:" + std::to_string(downloads.Port());
  TestSupport::StandInServer account;
  ORVA_REQUIRE_PEER(account.Start(
      [base](const Received& request) {
        // One target gets the download link, and any other path gets 404, so a run that asks for
        // something else finds no address there.
        return request.target == "/bc/api/qms/links/list"
                   ? Reply{200, R"({"installers_files":{"url":")" + base + R"("}})"}
                   : Reply{404, "{}"};
      },
      true, 443));

  const std::string report = run.Path("report.txt");
  const auto result = run.Start({"--quiet", std::string("--reg-token=") + kToken, "--reg-address=https://localhost",
                                 "--report-file=" + report});
  const std::string log = run.Log();
  ASSERT_EQ(result.exitCode, 0) << run.Describe(result) << "\n" << log;
  // The program must add the version, language, architecture and platform folders to the bare base
  // address by itself.
  EXPECT_NE(log.find("installation files: '" + base + build + "'."), std::string::npos) << log;
  // A single request means that the account server was asked for the links and for nothing more,
  // such as a check of the token.
  EXPECT_EQ(1u, account.Requests().size());
  EXPECT_NE(run.Products().find("Orva Agent Core"), std::string::npos) << run.Products();
  EXPECT_NE(TestSupport::ReadFile(report).find("[Result] Success [Code] 0"), std::string::npos);
  // The token was passed on the command line, so this covers the logging of arguments as well as
  // of later steps.
  EXPECT_EQ(run.AllLogs().find(kToken), std::string::npos);
}

struct CriticalCase {
  const char* name;
  std::vector<std::string> options;
  // A stand-in: TLS on 443 for the cloud, plain on 6109 for the protection service.
  std::optional<std::uint16_t> servicePort;
  Reply reply;
  // The full code, as the log prints it. The process itself returns the low byte.
  std::uint32_t code;
  const char* logged;
};

class CriticalCheckTest : public ::testing::TestWithParam<CriticalCase> {};

TEST_P(CriticalCheckTest, EndsTheRunBeforeAnythingIsInstalled) {
  const CriticalCase& c = GetParam();
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  ORVA_REQUIRE_PEER(TestSupport::EnterPrivateNetwork());
  ProgramRun run;
  // The program pins no certificate of its own: the machine's roots decide.
  ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", NetTest::TestCa::Get().CaDer(), std::nullopt));
  TestSupport::StandInServer service;
  if (c.servicePort) {
    const Reply reply = c.reply;
    ORVA_REQUIRE_PEER(service.Start([reply](const Received&) { return reply; }, *c.servicePort == 443,
                                    *c.servicePort));
  }
  std::vector<std::string> arguments = {"--quiet", "--installation-files=" + TestSupport::SamplesFile("")};
  // The options of the row follow the common ones. The set is given explicitly, so no row needs a
  // server to find its installation files.
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  const auto result = run.Start(arguments);
  // For example, 0x627577 gives 0x77, or 119. Two rows share 0x627566 and so the same exit code,
  // 102, and the logged text is what tells their causes apart.
  EXPECT_EQ(result.exitCode, static_cast<int>(c.code & 0xFF)) << run.Describe(result);
  const std::string log = run.Log();
  EXPECT_NE(log.find(ErrorLine(c.code)), std::string::npos) << log;
  EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  // This operation must not even have started, which shows that the failed check stopped the run
  // before it.
  EXPECT_EQ(log.find("Operation 'UpdateDiskUsageOperation' has started."), std::string::npos) << log;
  // One row passes this password as an option. The check runs for every row but has weight in that
  // one.
  EXPECT_EQ(log.find("Pw-Secret-7"), std::string::npos) << log;
}

// The first two rows each leave out one half of the token and address pair, and the others fail on
// a connection, a reply or a protection setting. The row names become part of the test names, so
// they have to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, CriticalCheckTest,
    ::testing::Values(
        CriticalCase{"TokenWithoutAddress", {"--reg-token=T"}, std::nullopt, {}, 0x627569,
                     "The management server address is not specified."},
        CriticalCase{"AddressWithoutToken", {"--reg-address=https://localhost"}, std::nullopt, {}, 0x62756A,
                     "The token value is not specified."},
        CriticalCase{"UnreachableAccountServer",
                     {"--registration=by-credentials", "--reg-address=localhost", "--reg-login=ann",
                      "--reg-password=Pw-Secret-7"},
                     std::nullopt, {}, 0x627566, "Cannot connect to server 'https://localhost' using port '443'."},
        CriticalCase{"RegistrationServerWithoutMetadata",
                     {"--registration=device-flow", "--reg-address=https://localhost"}, 443, Reply{404, "{}"},
                     0x627566, "HTTP status code: 404."},
        CriticalCase{"UninstallPasswordRequired",
                     {"--reg-token=T", "--reg-address=https://localhost"}, 6109,
                     Reply{200, R"({"passwordProtectionEnabled":true})"}, 0x627577,
                     "Operation 'CheckAntiTamperProtectionOperation' failed."}),
    [](const ::testing::TestParamInfo<CriticalCase>& info) { return std::string(info.param.name); });

}  // namespace
