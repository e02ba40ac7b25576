#include "app/option_checks/verify_cmd_operation.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/logic_stub.h"
#include "app/option_checks/option_checks_schema.h"
#include "app/option_checks/options_issues_consumer.h"
#include "app/options_test_support.h"
#include "installer/framework/operations/operation_handler.h"

namespace OrvaInstaller {
namespace {

TEST(VerifyCmdOperationTest, IssuesGoToTheConsumerAndTheOperationSucceeds) {
  auto logic = std::make_shared<AppTest::LogicStub>();
  logic->specification = AppTest::SpecificationFromRecords(AppTest::CheckedSchemaRecords());
  logic->processor = AppTest::ProcessorWithOptions(L"--esxi-login=l --colour", logic->specification);
  auto consumer = std::make_shared<OptionsIssuesConsumer>();
  VerifyCmdOperation<AppTest::LogicStub> operation(logic, consumer);
  EXPECT_EQ(operation.GetName(), "VerifyCmdOperation");

  EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  operation.Execute(handler);

  std::vector<std::wstring> texts;
  for (const auto& issue : consumer->GetIssues()) texts.push_back(issue.text);
  EXPECT_EQ(texts, (std::vector<std::wstring>{
                       L"Unrecognized command-line parameter '--colour'.",
                       L"Parameter 'esxi-address' must be specified if parameter 'esxi-login' is specified.",
                       L"Parameter 'esxi-password' must be specified if parameter 'esxi-login' is specified."}));
}

// The logic is asked at Execute time: the processor may have learnt the
// settings options since the operation was made.
TEST(VerifyCmdOperationTest, ReadsTheLogicsServicesWhenItRuns) {
  auto logic = std::make_shared<AppTest::LogicStub>();
  logic->specification = AppTest::SpecificationFromRecords(AppTest::CheckedSchemaRecords());
  logic->processor = CreateOptionsProcessor(L"--http-proxy=custom");
  auto consumer = std::make_shared<OptionsIssuesConsumer>();
  VerifyCmdOperation<AppTest::LogicStub> operation(logic, consumer);
  logic->processor->Add(std::make_shared<SettingsOptionsProvider>(logic->specification));

  EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  operation.Execute(handler);
  ASSERT_EQ(consumer->GetIssues().size(), 1u);
  EXPECT_EQ(consumer->GetIssues()[0].text,
            L"Parameter 'http-proxy-address' must be specified if the value of parameter 'http-proxy' is 'custom'.");
}

}  // namespace
}  // namespace OrvaInstaller
