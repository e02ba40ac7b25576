#include "installer/operations/checks/check_internet_connection_operation.h"

#include <gtest/gtest.h>

#include "installer/domain/retry/query_retry.h"
#include "installer/framework/operations/operation_handler.h"
#include "installer/operations/checks/fake_installer_logic.h"
#include "installer/operations/operations_test_support.h"

namespace OperationsTest {
namespace {

namespace EI = EnterpriseInstaller;

class NoRetry : public EI::QueryRetry {
 public:
  bool Retry(const std::string&, const Common::Error&) override { return false; }
};

// Without the CA storage nothing can be downloaded: the verdict is "0", not an error.
TEST(CheckInternetConnectionOperation, AFailedLookupReadsAsNoConnection) {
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
  EXPECT_FALSE(specification->Get(L"product")->HasProperty("internetConnection"));
}

}  // namespace
}  // namespace OperationsTest
