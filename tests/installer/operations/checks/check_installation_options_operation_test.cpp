/*
 * Runs the two option checks over the sample installation files and looks at the messages they
 * pass to a consumer. Each test first shows that the untouched sample set gives no message, then
 * changes the specification through the logic and runs the check again. Since the consumer is
 * never emptied, the single message found afterwards must come from the second run.
 */
#include "installer/operations/checks/check_installation_options_operation.h"

#include <gtest/gtest.h>

#include <vector>

#include "installer/domain/files/directory_installation_files.h"
#include "installer/domain/filters/property_filter.h"
#include "installer/domain/selection/selection.h"
#include "installer/framework/logic/installer_logic.h"
#include "installer/framework/operations/operation_handler.h"
#include "platform/files/drive_map.h"
#include "support/machine_fixture.h"
#include "support/peers.h"
#include "support/sample_set.h"

namespace {

namespace EI = EnterpriseInstaller;

class CollectingConsumer : public EI::MessageConsumer {
 public:
  // Stores a copy of each message, so the test can read it after the operation that produced it is
  // gone.
  void Consume(const EI::Message& message) override { messages.push_back(message); }
  std::vector<EI::Message> messages;
};

// The product's logic over the sample installation files on a fresh machine.
class CheckInstallationOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
    logic_ = std::make_shared<OrvaInstaller::InstallerLogic>();
    logic_->Initialize(std::make_shared<EI::DirectoryInstallationFiles>(
                           Platform::HostPathToWindows(TestSupport::SamplesFile(""))),
                       nullptr);
    logic_->SetUpLocalServices();
  }

  TestMachine machine_;
  // Null unless SetUp got as far as creating it, which the tests check before use.
  std::shared_ptr<OrvaInstaller::InstallerLogic> logic_;
  std::shared_ptr<CollectingConsumer> consumer_ = std::make_shared<CollectingConsumer>();
  EI::OperationHandlerImpl handler_{nullptr, nullptr, nullptr};
};

TEST_F(CheckInstallationOptionsTest, AnInstallationThatChangesNothingIsAnErrorIssue) {
  if (!logic_) return;
  OrvaInstaller::CheckInstallationOptionsAgainOperation(logic_, consumer_).Execute(handler_);
  EXPECT_TRUE(consumer_->messages.empty());  // the sample set installs its selected components

  // Only units that already have a selection.state are picked, so setting "0" deselects them
  // without giving a state to units that had none. With nothing selected on a fresh machine, the
  // installation would change nothing.
  auto selectable = std::make_shared<EI::PropertyFilter>();
  selectable->AddPresent("selection.state");
  for (const auto& unit : logic_->GetSpecification()->GetUnits(selectable)) unit->SetProperty("selection.state", L"0");
  OrvaInstaller::CheckInstallationOptionsAgainOperation(logic_, consumer_).Execute(handler_);
  ASSERT_EQ(consumer_->messages.size(), 1u);
  EXPECT_TRUE(consumer_->messages[0].IsError());
}

// The sample set installs on a fresh machine without issues; once the
// edition's mandatory component cannot be installed, that is an issue handed
// over, not an error raised.
TEST_F(CheckInstallationOptionsTest, TheInstallationInspectorsHandOverTheirIssues) {
  if (!logic_) return;
  OrvaInstaller::CheckInstallationOptionsOperation(logic_, consumer_).Execute(handler_);
  EXPECT_TRUE(consumer_->messages.empty());

  const EI::SpecificationPtr specification = logic_->GetSpecification();
  // The selection works on the logic's own specification, so the next operation sees the component
  // as disabled. The reason given here is what comes back, word for word, as the text of the error
  // message.
  EI::CreateSelection(specification)->Disable(specification->Get(L"agentForSql"), L"No SQL Server here.");
  OrvaInstaller::CheckInstallationOptionsOperation(logic_, consumer_).Execute(handler_);
  ASSERT_EQ(consumer_->messages.size(), 1u);
  EXPECT_TRUE(consumer_->messages[0].IsError());
  EXPECT_EQ(consumer_->messages[0].text, L"No SQL Server here.");
}

}  // namespace
