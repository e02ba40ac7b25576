// The installation flow on the headless window system: each step a batch on
// a real worker thread whose outcome comes back through the launcher's relay
// window, the next step started from the message the callback posted.

#include "ui/wizard/flow/installation_wizard_base.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "platform/window/window_system_connect.h"
#include "support/message_pump.h"
#include "support/wizard/flow_wizard.h"
#include "support/wizard/recording_executor.h"

namespace {
using namespace FlowTest;
using Steps = std::vector<std::string>;
using namespace Platform::Win32;

// Holds what one installation run needs. The logic is declared first because the executor's
// initialiser takes it, and the wizard last, so that it is destroyed before the objects it was
// built on.
struct Flow {
  std::shared_ptr<OrvaInstaller::InstallerLogic> logic = std::make_shared<OrvaInstaller::InstallerLogic>();
  std::shared_ptr<RecordingExecutor> executor = std::make_shared<RecordingExecutor>(logic);
  std::shared_ptr<FlowCommandLine> commandLine = std::make_shared<FlowCommandLine>();
  std::unique_ptr<FlowWizard> wizard;

  // Leaves the wizard empty, so a test can still fill the command line before Create builds the
  // wizard from it.
  Flow() { Platform::ConnectWindowSystem(); }
  // `before` runs on the wizard before its window exists and the chain starts.
  void Create(const std::function<void(FlowWizard&)>& before = {}) {
    // The wizard gets the very executor the test holds, so the steps read from `executor` are the
    // ones this wizard started.
    wizard = std::make_unique<FlowWizard>(logic, executor, commandLine);
    if (before) before(*wizard);
    wizard->Create(nullptr);
  }
  // Takes a function instead of a page pointer, so the page is read again at each check while
  // messages are pumped. The result is false when the page did not come up.
  bool RunUntilShown(const std::function<OrvaInstaller::WizardPage*()>& page) {
    return TestSupport::PumpMessagesUntil([&] { return wizard->GetCurrentPage() == page(); });
  }
};

// The full preparation in its order. Its length also serves as the offset of the later steps in
// the resumed-run test, so a step added here shifts that comparison too.
const Steps kPreparation = {"Initialize", "PrepareMst", "LaunchConditions", "Wmi", "PrepareLocal"};

TEST(InstallationWizardFlowTest, ThePreparationChainRunsInOrderAndEndsOnTheInstallPage) {
  // Declared before the flow, so it outlives the wizard and the wizard's widgets.
  WTLWidgets::Object uiThreadRoot(nullptr);
  Flow flow;
  flow.Create();
  EXPECT_EQ(flow.wizard->GetCurrentPage(), flow.wizard->preparing);
  // On failure the number of recorded steps is printed, which tells how far the chain came.
  ASSERT_TRUE(flow.RunUntilShown([&] { return flow.wizard->install; })) << flow.executor->steps.size();
  // Comparing whole vectors catches a step out of order, a missing one and one started twice.
  EXPECT_EQ(flow.executor->steps, kPreparation);
  // No specification: no product verdict, the default completion.
  EXPECT_EQ(flow.wizard->frame.completed->kinds, (std::vector{OrvaInstaller::CompletionKind::kDefault}));
}

TEST(InstallationWizardFlowTest, ALaunchIssueEndsTheChainOnTheIssuesPageWithNoWayForward) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  Flow flow;
  // As the launch conditions would have found it.
  flow.Create([](FlowWizard& wizard) {
    // Put in before the window exists, so the issue is already there when the third step ends and
    // the wizard decides whether to go on to Wmi.
    wizard.GetLaunchIssues()->Consume({EnterpriseInstaller::kMessageWarning, L"Another setup is running."});
  });
  ASSERT_TRUE(flow.RunUntilShown([&] { return flow.wizard->frame.issues; }));
  // Gives a step started by mistake after the issues page the chance to be recorded before the
  // list is compared.
  TestSupport::PumpQueuedMessages();
  EXPECT_EQ(flow.executor->steps, (Steps{"Initialize", "PrepareMst", "LaunchConditions"}));
  const WizardTest::IssuesPage& page = *flow.wizard->frame.issues;
  ASSERT_EQ(page.issues.size(), 1u);
  EXPECT_FALSE(page.nextEnabled);
  EXPECT_FALSE(page.backVisible);
  EXPECT_FALSE(flow.wizard->IsFinished());
}

TEST(InstallationWizardFlowTest, HelpAndOptionIssuesEndTheChainOnTheHelpPage) {
  struct Case {
    const char* name;
    std::vector<std::wstring> options;
    bool optionIssues;
    Steps steps;
    // Whether the help page was asked for together with the option issues.
    bool withIssues;
  };
  const Case cases[] = {
      {"help", {L"help"}, false, {"Initialize"}, false},
      {"option issues", {}, true, kPreparation, true},
  };
  // Asking for help stops the chain after Initialize, while option issues let the five preparation
  // steps run first.
  for (const Case& c : cases) {
    WTLWidgets::Object uiThreadRoot(nullptr);
    Flow flow;
    flow.commandLine->options = c.options;
    flow.commandLine->optionIssues = c.optionIssues;
    flow.Create();
    ASSERT_TRUE(flow.RunUntilShown([&] { return flow.wizard->frame.help; })) << c.name;
    // Nothing further was started.
    TestSupport::PumpQueuedMessages();
    EXPECT_EQ(flow.executor->steps, c.steps) << c.name;
    EXPECT_EQ(flow.wizard->frame.helpWithIssues, c.withIssues) << c.name;
    EXPECT_TRUE(flow.wizard->IsFinished()) << c.name;
  }
}

TEST(InstallationWizardFlowTest, AResumedRunGoesStraightToTheSettingsPagesInError) {
  struct Case {
    const char* name;
    int pagesInError;
    Steps stepsAfter;
  };
  const Case cases[] = {
      {"none in error: installs", 0, {"InstallationFiles", "Prerequisites", "Install"}},
      {"one in error: that page alone, then its confirm installs", 1, {"InstallationFiles", "Prerequisites", "Install"}},
  };
  for (const Case& c : cases) {
    WTLWidgets::Object uiThreadRoot(nullptr);
    Flow flow;
    // Set before Create, since the chain starts there.
    flow.commandLine->options = {L"continue"};
    flow.Create();
    if (c.pagesInError == 1) {
      // Set after Create, when the summary page exists, and before messages are pumped, so the
      // chain has not yet come to the settings pages.
      flow.wizard->summary->withErrors = {flow.wizard->upgrade};
      ASSERT_TRUE(flow.RunUntilShown([&] { return flow.wizard->upgrade; })) << c.name;
      // Confirms the settings page as its button would. Without it the second case would stay on
      // that page and no installation step would follow.
      flow.wizard->OnCommand(OrvaInstaller::kSettingsAcceptedCommand, false);
    }
    ASSERT_TRUE(flow.RunUntilShown([&] { return flow.wizard->frame.completed; })) << c.name;
    // With eight steps recorded, skipping the five of the preparation leaves the three to compare.
    const Steps after(flow.executor->steps.begin() + static_cast<std::ptrdiff_t>(kPreparation.size()),
                      flow.executor->steps.end());
    EXPECT_EQ(after, c.stepsAfter) << c.name;
    // The MSI run asks its questions through the wizard's dialogs.
    ASSERT_NE(flow.executor->messages, nullptr) << c.name;
    // Compares pointers: the executor must have been handed the wizard's own dialogs object.
    EXPECT_EQ(flow.executor->messages, flow.wizard->GetMessagesDialogs()) << c.name;
  }
}

}  // namespace
