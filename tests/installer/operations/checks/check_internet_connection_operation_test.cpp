/*
 * Checks how the internet connection verdict is reached and where it is written: property
 * internetConnection of the intermediateSettings unit, "1" or "0". The operation compares a build
 * number published on a web server with the one it is constructed with, 41198 here. Two tests work
 * without any server to cover a failed lookup and an absent unit; the third serves the file from a
 * local server and leads the lookup there through the registry.
 */
#include "installer/operations/checks/check_internet_connection_operation.h"

#include <gtest/gtest.h>

#include "core/registry/registry_functions.h"
#include "core/strings/text_conversion.h"
#include "installer/domain/retry/query_retry.h"
#include "installer/domain/temporary/temporary_certificate_storage.h"
#include "installer/framework/operations/operation_handler.h"
#include "installer/operations/logic_test_support.h"
#include "installer/operations/operations_test_support.h"
#include "platform/registry/registry.h"
#include "support/machine_fixture.h"
#include "support/peer_fixture.h"

namespace OperationsTest {
namespace {

namespace EI = EnterpriseInstaller;

// Declines every retry, so a failed lookup is final at once and the tests neither loop nor wait
// for a user.
class NoRetry : public EI::QueryRetry {
 public:
  bool Retry(const std::string&, const Common::Error&) override { return false; }
};

// Without the CA storage nothing can be downloaded: the verdict is "0", not an error.
TEST(CheckInternetConnectionOperation, AFailedLookupReadsAsNoConnection) {
  // The property starts as "1", so reading "0" afterwards proves that the operation wrote its
  // verdict and did not merely leave the unit alone.
  auto specification = MakeSpecification({{{"id", L"intermediateSettings"}, {"internetConnection", L"1"}}});
  EI::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  OrvaInstaller::CheckInternetConnectionOperation(std::make_shared<FakeInstallerLogic>(specification),
                                                  std::make_shared<NoRetry>(), 41198)
      .Execute(handler);
  EXPECT_EQ(specification->Get(L"intermediateSettings")->GetProperty("internetConnection"), L"0");
}

TEST(CheckInternetConnectionOperation, WithoutIntermediateSettingsNothingIsWritten) {
  auto specification = MakeSpecification({{{"id", L"product"}}});
  EI::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  EXPECT_NO_THROW(OrvaInstaller::CheckInternetConnectionOperation(std::make_shared<FakeInstallerLogic>(specification),
                                                                  std::make_shared<NoRetry>(), 41198)
                      .Execute(handler));
  // The verdict is dropped, not put on some other unit, and its absence raises nothing.
  EXPECT_FALSE(specification->Get(L"product")->HasProperty("internetConnection"));
}

// Over a real server: the published build decides, exactly.
TEST(CheckInternetConnectionOperation, ThePublishedBuildEqualToTheInstallersReadsAsConnected) {
  NetTest::NginxPeer server;
  ORVA_REQUIRE_PEER(server.Start());
  // Has to exist before the registry write below, so that the value goes into the test's machine.
  TestMachine machine;
  // Points the lookup at the local server. The write reports failure through a returned error, so
  // an error that is not set means success.
  ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorbel\\Installer\\Debug",
                                          L"WebSetupUrl64",
                                          Common::RegValueData(Common::Utf8ToWString(server.HttpUrl() + "/web-setup.xml")))
                   .IsSet());
  // The comparison is for equality, not for a minimum: 41198 matches and gives "1", while the
  // newer 41199 gives "0".
  for (const auto& [published, verdict] : {std::pair{"41198", L"1"}, std::pair{"41199", L"0"}}) {
    TestSupport::WriteFile(server.WwwFile("web-setup.xml"),
                           std::string("<web-setup build=\"") + published + "\" url=\"http://127.0.0.1/\"/>");
    // A new specification for each pass, so a verdict from the previous build cannot be mistaken
    // for this one.
    auto specification = MakeSpecification({{{"id", L"intermediateSettings"}}});
    auto logic = std::make_shared<FakeInstallerLogic>(specification);
    logic->SetCaCertificates(std::make_shared<EI::TemporaryCertificateStorage>(false));
    EI::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
    OrvaInstaller::CheckInternetConnectionOperation(logic, std::make_shared<NoRetry>(), 41198).Execute(handler);
    EXPECT_EQ(specification->Get(L"intermediateSettings")->GetProperty("internetConnection"), verdict) << published;
  }
}

}  // namespace
}  // namespace OperationsTest
