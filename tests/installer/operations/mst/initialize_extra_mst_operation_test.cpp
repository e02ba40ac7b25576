/*
 * Runs the operation that turns the installer named by the "exe.files" property of the
 * remoteInstallation unit into the logic's extra transform set, then inspects that set. It is
 * reached in two steps: UseExtraMstServices() selects it, and a switch to MST mode makes the
 * logic's getters answer from it. A good run fills the set, a failed one leaves it without a
 * specification, and a run with no installer named logs "Skipped." and leaves it without a package
 * repository.
 */
#include "installer/operations/mst/initialize_extra_mst_operation.h"

#include <gtest/gtest.h>

#include "installer/operations/logic_test_support.h"
#include "installer/operations/mst/mst_logic_fixture.h"

namespace OrvaInstaller {
namespace {

using OperationsTest::ExecuteForCode;
using OperationsTest::ExecuteOperation;

class InitializeExtraMstOperationTest : public OperationsTest::MstLogicTest {};

TEST_F(InitializeExtraMstOperationTest, TheZippedInstallerOfTheSamplesBecomesTheExtraSet) {
  InitializeExtraMstOperation operation(logic_);
  ExecuteOperation(operation);

  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "32-bit installer file name: 'OrvaSetup32.zip'.");
  EXPECT_EQ(lines[1], "extra files path: 'C:\\Setup\\OrvaSetup32.zip'.");
  // The local set is as it was; the extra set has the 32-bit units and package.
  EXPECT_EQ(logic_->GetSpecification()->Find(L"remoteAgent"), nullptr);
  logic_->UseExtraMstServices();
  MstModeScope extra(logic_);
  ASSERT_NE(logic_->GetSpecification(), nullptr);
  EXPECT_NE(logic_->GetSpecification()->Find(L"remoteAgent"), nullptr);
  EXPECT_EQ(logic_->GetSpecification()->Find(L"agentCore"), nullptr);
  EXPECT_EQ(logic_->GetPackageRepository()->GetPackage(L"RemoteAgent.msi")->GetName(), L"RemoteAgent.msi");
}

TEST_F(InitializeExtraMstOperationTest, AMissingInstallerFileFailsWithTheExtractionsError) {
  logic_->GetSpecification()->Get(L"remoteInstallation")->SetProperty("exe.files", L"Absent32.zip");
  InitializeExtraMstOperation operation(logic_);
  EXPECT_NE(ExecuteForCode(operation), 0u);
  // The failed run must leave nothing half made: the extra set is selected just as after a good
  // run, yet it has no specification.
  logic_->UseExtraMstServices();
  MstModeScope extra(logic_);
  EXPECT_EQ(logic_->GetSpecification(), nullptr);
}

class InitializeExtraMstNothingToDoTest : public OperationsTest::LogCaptureTest {};

TEST_F(InitializeExtraMstNothingToDoTest, NoInstallerNamedLeavesTheExtraSetEmpty) {
  struct Case {
    const char* name;
    TestSupport::Properties unit;
    std::vector<std::string> lines;
  };
  // A missing unit and a missing property both log just "Skipped."; a property that is there but
  // empty has its name logged first.
  const std::vector<Case> cases{
      {"no unit", {{"id", L"agentCore"}}, {"Skipped."}},
      {"no property", {{"id", L"remoteInstallation"}}, {"Skipped."}},
      {"empty name", {{"id", L"remoteInstallation"}, {"exe.files", L""}}, {"32-bit installer file name: ''.", "Skipped."}},
  };
  for (const Case& c : cases) {
    // The captured log grows over the whole test, so each case compares just the lines added after
    // this count: the second case starts at 1, the third at 2.
    const std::size_t before = LogLines().size();
    auto logic = std::make_shared<TestSupport::FakeInstallerLogic>(OperationsTest::MakeSpecification({c.unit}));
    InitializeExtraMstOperation operation(logic);
    ExecuteOperation(operation);
    const auto lines = LogLines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end()), c.lines)
        << c.name;
    logic->UseExtraMstServices();
    logic->SwitchToMstServices();
    // The qualified call goes past any override in the fake, so the null is the base class's own
    // answer.
    EXPECT_EQ(logic->InstallerLogicBase::GetPackageRepository(), nullptr) << c.name;
  }
}

}  // namespace
}  // namespace OrvaInstaller
