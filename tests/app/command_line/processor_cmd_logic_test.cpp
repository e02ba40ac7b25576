// The operations' view of the run's command line: the option values land in
// the logic's current specification.

#include "app/command_line/processor_cmd_logic.h"

#include <gtest/gtest.h>

#include "app/options_test_support.h"
#include "installer/framework/command_line/apply_cmd_operation.h"
#include "installer/framework/operations/operation_handler.h"
#include "support/fake_installer_logic.h"

namespace OrvaInstaller {
namespace {

// Two specifications are in play: one is built into the processor, the other is set on the logic.
// The value must land in the logic's, where a switch that was given is stored as "1".
TEST(ProcessorCmdLogic, AppliesTheGivenOptionsToTheLogicsCurrentSpecification) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  auto logic = std::make_shared<TestSupport::FakeInstallerLogic>();
  const auto view = std::make_shared<ProcessorCmdLogic>(
      AppTest::ProcessorWithOptions(L"--skip-file-trust-verification", AppTest::SampleSpecification()), logic);
  // The specification is asked when the operation runs, not when the view is made.
  const auto specification = AppTest::SampleSpecification();
  // Set after the view was made on purpose: a view that fetched the specification in its
  // constructor would miss this one.
  logic->SetSpecification(specification);

  ApplyCmdOperation operation(view);
  EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  operation.Execute(handler);
  EXPECT_EQ(specification->Get(L"installationFiles")->GetProperty("settings.skipFileTrustVerification"), L"1");
}

// "report-file" is declared but not given, so HasOption answers false and GetOption throws. The
// loop collects with |=, so a single matching entry is enough wherever it stands in the list.
TEST(ProcessorCmdLogic, AnswersWithTheProcessorsOptions) {
  ProcessorCmdLogic view(AppTest::ProcessorWithOptions(L"--language=de --quiet", AppTest::SpecificationFromRecords("")),
                         std::make_shared<TestSupport::FakeInstallerLogic>());
  EXPECT_TRUE(view.HasOption("quiet"));
  EXPECT_FALSE(view.HasOption("report-file"));
  EXPECT_EQ(view.GetOption("language"), L"de");
  EXPECT_THROW(view.GetOption("report-file"), Common::Error);
  bool declared = false;
  for (const CmdOption& option : view.GetOptions()) declared |= option.name == "language" && option.takesValue;
  EXPECT_TRUE(declared);
}

// Each case leaves out just one argument, so the error can only come from that one. ADD_FAILURE
// does not leave the test, unlike FAIL, so the second case runs even if the first raises nothing.
TEST(ProcessorCmdLogic, RefusesAMissingProcessorOrLogic) {
  const auto logic = std::make_shared<TestSupport::FakeInstallerLogic>();
  for (const auto& make : std::initializer_list<std::function<void()>>{
           [&] { ProcessorCmdLogic(nullptr, logic); },
           [&] { ProcessorCmdLogic(CreateOptionsProcessor(L""), nullptr); }}) {
    try {
      make();
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), 0x624E20u);
    }
  }
}

}  // namespace
}  // namespace OrvaInstaller
