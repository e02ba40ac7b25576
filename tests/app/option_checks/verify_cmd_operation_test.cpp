/*
 * Runs VerifyCmdOperation against a fake installer logic and the schema that names the checks, and
 * reads the issues back from the consumer. The operation is given a processor, a logic and a
 * consumer; Execute takes the specification from the logic, runs checks on the processor's options
 * and passes what they find to the consumer.
 */
#include "app/option_checks/verify_cmd_operation.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/option_checks/option_checks_schema.h"
#include "app/option_checks/options_issues_consumer.h"
#include "app/options_test_support.h"
#include "installer/framework/operations/operation_handler.h"
#include "support/fake_installer_logic.h"

namespace OrvaInstaller {
namespace {

TEST(VerifyCmdOperationTest, IssuesGoToTheConsumerAndTheOperationSucceeds) {
  auto logic = std::make_shared<TestSupport::FakeInstallerLogic>(
      AppTest::SpecificationFromRecords(AppTest::CheckedSchemaRecords()));
  auto consumer = std::make_shared<OptionsIssuesConsumer>();
  // The schema makes --esxi-login a known option, but its two partners are missing; --colour is
  // not an option of the schema.
  VerifyCmdOperation operation(AppTest::ProcessorWithOptions(L"--esxi-login=l --colour", logic->GetSpecification()),
                               logic, consumer);
  EXPECT_EQ(operation.GetName(), "VerifyCmdOperation");

  EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  operation.Execute(handler);

  std::vector<std::wstring> texts;
  for (const auto& issue : consumer->GetIssues()) texts.push_back(issue.text);
  // The unrecognised option comes first, although it is typed last and the unit for its check
  // stands last in the schema.
  EXPECT_EQ(texts, (std::vector<std::wstring>{
                       L"Unrecognized command-line parameter '--colour'.",
                       L"Parameter 'esxi-address' must be specified if parameter 'esxi-login' is specified.",
                       L"Parameter 'esxi-password' must be specified if parameter 'esxi-login' is specified."}));
}

// The processor and the specification are read at Execute time: the
// processor may have learnt the settings options since the operation was
// made, and the logic may serve another specification.
TEST(VerifyCmdOperationTest, ReadsTheProcessorAndTheSpecificationWhenItRuns) {
  auto logic = std::make_shared<TestSupport::FakeInstallerLogic>();
  const auto processor = CreateOptionsProcessor(L"--http-proxy=custom");
  auto consumer = std::make_shared<OptionsIssuesConsumer>();
  VerifyCmdOperation operation(processor, logic, consumer);
  // Both changes come after the operation is made; a specification fetched in the constructor
  // would still be the fake's initial one.
  logic->SetSpecification(AppTest::SpecificationFromRecords(AppTest::CheckedSchemaRecords()));
  processor->Add(std::make_shared<SettingsOptionsProvider>(logic->GetSpecification()));

  EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  operation.Execute(handler);
  // One issue and no more: --http-proxy is on the command line before its provider is added, yet
  // it is not reported as unrecognised.
  ASSERT_EQ(consumer->GetIssues().size(), 1u);
  EXPECT_EQ(consumer->GetIssues()[0].text,
            L"Parameter 'http-proxy-address' must be specified if the value of parameter 'http-proxy' is 'custom'.");
}

TEST(VerifyCmdOperationTest, RefusesAMissingProcessorLogicOrConsumer) {
  const auto processor = CreateOptionsProcessor(L"");
  const auto logic = std::make_shared<TestSupport::FakeInstallerLogic>();
  const auto consumer = std::make_shared<OptionsIssuesConsumer>();
  // One argument is null in each call and the others are valid, so the error can be put down to
  // that argument.
  EXPECT_THROW(VerifyCmdOperation(nullptr, logic, consumer), Common::Error);
  EXPECT_THROW(VerifyCmdOperation(processor, nullptr, consumer), Common::Error);
  EXPECT_THROW(VerifyCmdOperation(processor, logic, nullptr), Common::Error);
}

}  // namespace
}  // namespace OrvaInstaller
