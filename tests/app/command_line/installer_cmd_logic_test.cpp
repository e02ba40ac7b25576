// The installer logic as the command-line operations see it: the option
// values land in its current specification.

#include "app/command_line/installer_cmd_logic.h"

#include <gtest/gtest.h>

#include "app/options_test_support.h"
#include "installer/framework/command_line/apply_cmd_operation.h"
#include "installer/framework/logic/installer_logic.h"
#include "installer/framework/operations/operation_handler.h"
#include "app/option_checks/verify_cmd_operation.h"

namespace OrvaInstaller {
namespace {

// The logic with only its local specification, as after Initialize.
class SpecificationLogic : public InstallerLogic {
 public:
  explicit SpecificationLogic(EnterpriseInstaller::SpecificationPtr specification)
      : specification_(std::move(specification)) {}
  EnterpriseInstaller::SpecificationPtr GetSpecification() override { return specification_; }

 private:
  EnterpriseInstaller::SpecificationPtr specification_;
};

TEST(InstallerCmdLogic, AppliesTheGivenOptionsToTheLogicsSpecification) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  auto specification = AppTest::SampleSpecification();
  auto logic = std::make_shared<SpecificationLogic>(specification);
  logic->SetOptionsProcessor(AppTest::ProcessorWithOptions(L"--skip-file-trust-verification", specification));

  ApplyCmdOperation operation(std::make_shared<InstallerCmdLogic>(logic));
  EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  operation.Execute(handler);
  EXPECT_EQ(specification->Get(L"installationFiles")->GetProperty("settings.skipFileTrustVerification"), L"1");

  // The templated option operations take the logic itself.
  auto consumer = std::make_shared<AppTest::IssueTexts>();
  VerifyCmdOperation<InstallerLogic> verify(logic, consumer);
  verify.Execute(handler);
  EXPECT_TRUE(consumer->texts.empty());
}

TEST(InstallerCmdLogic, RefusesAMissingLogicOrProcessor) {
  EXPECT_THROW(InstallerCmdLogic(nullptr), Common::Error);
  InstallerCmdLogic view(std::make_shared<InstallerLogic>());
  EXPECT_THROW(view.HasOption("language"), Common::Error);
}

}  // namespace
}  // namespace OrvaInstaller
