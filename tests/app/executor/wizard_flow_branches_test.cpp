// The wizard's preparation chain over an initialised logic: the internet
// check runs only when the specification holds external components.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "installer/domain/files/directory_installation_files.h"
#include "installer/framework/logic/installer_logic.h"
#include "platform/window/window_system_connect.h"
#include "support/message_pump.h"
#include "support/sample_machine.h"
#include "support/scoped_environment.h"
#include "support/specification_tables.h"
#include "support/wizard/flow_wizard.h"
#include "support/wizard/recording_executor.h"

namespace OrvaInstaller {
namespace {

using Steps = std::vector<std::string>;

class WizardFlowBranchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
    Platform::ConnectWindowSystem();
  }

  // Has to come before root_, which reads the machine's root while it is being constructed.
  TestSupport::SampleMachine machine_;
  TestSupport::ScopedEnvironment root_{"ORVA_MACHINE_ROOT", machine_.Machine().Root()};
};

// Both cases differ in one property of one component, so the extra "Internet" step can only come
// from it.
TEST_F(WizardFlowBranchesTest, TheInternetIsCheckedOnlyWithExternalComponents) {
  struct Case {
    const char* name;
    const wchar_t* external;  // the component's "external" property; null: none
    Steps steps;
  };
  const Case cases[] = {
      {"an external component", L"1",
       {"Initialize", "PrepareMst", "LaunchConditions", "Internet", "Wmi", "PrepareLocal"}},
      {"only embedded components", nullptr, {"Initialize", "PrepareMst", "LaunchConditions", "Wmi", "PrepareLocal"}},
  };
  for (const Case& c : cases) {
    WTLWidgets::Object uiThreadRoot(nullptr);
    TestSupport::Properties component = {{"id", L"agent"}};
    // Null leaves the property out of the table altogether, which is not the same as adding it
    // with an empty value.
    if (c.external) component.emplace_back("external", c.external);
    auto logic = std::make_shared<InstallerLogic>();
    // The logic is filled in here, before the wizard is made, with a product and a single
    // component, so the branch has a specification to look at.
    logic->Initialize(std::make_shared<EnterpriseInstaller::DirectoryInstallationFiles>(TestSupport::kSampleSetupFolder),
                      TestSupport::MakeSpecification({{{"id", L"product"}}, component}));
    auto executor = std::make_shared<FlowTest::RecordingExecutor>(logic);
    FlowTest::FlowWizard wizard(logic, executor, std::make_shared<FlowTest::FlowCommandLine>());
    wizard.Create(nullptr);
    // Both cases end on the install page, so by then the list of steps is complete and can be
    // compared.
    ASSERT_TRUE(TestSupport::PumpMessagesUntil([&] { return wizard.GetCurrentPage() == wizard.install; })) << c.name;
    // The order counts too: "Internet" must stand between "LaunchConditions" and "Wmi", or be
    // absent.
    EXPECT_EQ(executor->steps, c.steps) << c.name;
  }
}

}  // namespace
}  // namespace OrvaInstaller
