// The restart road of the flow: a prerequisite that needs a restart asks for
// it; RESTART runs the restart step, whose outcome either ends the wizard
// (done or stopped) or shows its failure; CANCEL ends the wizard without a
// restart. The wizard runs on a UI thread of its own in its modal loop, the
// test answering the question from the keyboard.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "core/threading/event.h"
#include "support/poll_until.h"
#include "support/wizard/dialog_watcher.h"
#include "support/wizard/flow_wizard.h"
#include "support/wizard/noting_callback.h"
#include "support/wizard/recording_executor.h"
#include "ui/wizard/support/wizard_on_ui_thread.h"

namespace {
using namespace FlowTest;
using namespace Platform::Win32;

enum class RestartOutcome { kDone, kFailed, kStopped };

// Ends as the restart step was told to.
class RestartStepOperation : public EnterpriseInstaller::Operation {
 public:
  explicit RestartStepOperation(RestartOutcome outcome) : outcome_(outcome) {}
  std::string GetName() override { return "RestartStepOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override {
    if (outcome_ == RestartOutcome::kFailed) {
      throw Common::Error(COMMON_ERROR_LOCATION, 0x624E9E, L"Automatic restart failed.");
    }
    if (outcome_ == RestartOutcome::kStopped) throw EnterpriseInstaller::MakeBatchCancelledError(COMMON_ERROR_LOCATION);
  }
  void Cancel() override {}

 private:
  RestartOutcome outcome_;
};

// Waits until the test releases it, then needs a restart.
class HeldRestartOperation : public FlowTest::NeedsRestartOperation {
 public:
  explicit HeldRestartOperation(Common::Event& release) : release_(release) {}
  void Execute(EnterpriseInstaller::OperationHandler& handler) override {
    release_.Wait(0xFFFFFFFFu);
    FlowTest::NeedsRestartOperation::Execute(handler);
  }

 private:
  Common::Event& release_;
};

// The prerequisites need a restart (once released, when held); the restart
// step ends as told.
class RestartingExecutor : public RecordingExecutor {
 public:
  RestartingExecutor(std::shared_ptr<OrvaInstaller::InstallerLogicBase> logic, RestartOutcome outcome)
      : RecordingExecutor(std::move(logic)), outcome_(outcome) {}
  void InstallPrerequisites(Progress*, OperationCallback* callback) override {
    steps.push_back("Prerequisites");
    if (!holdPrerequisites) {
      InstallerLogicExecutorBase::StartStep(callback, {std::make_shared<FlowTest::NeedsRestartOperation>()});
      return;
    }
    prerequisitesEnd = std::make_unique<NotingCallback>(callback);
    InstallerLogicExecutorBase::StartStep(prerequisitesEnd.get(), {std::make_shared<HeldRestartOperation>(release)});
    prerequisitesStarted = true;
  }
  bool holdPrerequisites = false;
  Common::Event release{true, false};
  std::atomic<bool> prerequisitesStarted = false;
  std::unique_ptr<NotingCallback> prerequisitesEnd;
  void RebootToContinue(OperationCallback* callback) override {
    steps.push_back("Reboot");
    InstallerLogicExecutorBase::StartStep(callback, {std::make_shared<RestartStepOperation>(outcome_)});
  }

 private:
  RestartOutcome outcome_;
};

// A failure leaves the wizard on its error page; this one then ends its loop,
// as a person would close it, keeping the text shown.
class ErrorEndingWizard : public FlowWizard {
 public:
  using FlowWizard::FlowWizard;
  std::wstring shownError;

 protected:
  OrvaInstaller::WizardPage* PrepareErrorPage(const std::wstring& text) override {
    shownError = text;
    Platform::PostQuitMessage(0);
    return FlowWizard::PrepareErrorPage(text);
  }
};

struct RestartFlow : WizardTest::WizardOnUiThread {
  explicit RestartFlow(RestartOutcome outcome) : executor(std::make_shared<RestartingExecutor>(logic, outcome)) {}

  std::shared_ptr<OrvaInstaller::InstallerLogic> logic = std::make_shared<OrvaInstaller::InstallerLogic>();
  std::shared_ptr<RestartingExecutor> executor;
  // The error page's text, once the wizard has ended.
  std::wstring errorText;

  // A resumed run installs at once, so the restart question comes first.
  void Start() {
    WizardOnUiThread::Start(
        [this] {
          auto commandLine = std::make_shared<FlowCommandLine>();
          commandLine->options = {L"continue"};
          return std::make_unique<ErrorEndingWizard>(logic, executor, commandLine);
        },
        [this](OrvaInstaller::WizardBase& wizard) { errorText = static_cast<ErrorEndingWizard&>(wizard).shownError; });
  }
};

TEST(RestartFlowTest, TheRestartQuestionAndTheRestartStepsOutcomes) {
  struct Case {
    const char* name;
    int button;  // 0 RESTART, 1 CANCEL
    RestartOutcome outcome;
    std::vector<std::string> lastSteps;
    std::wstring shownError;
  };
  const Case cases[] = {
      {"restart done", 0, RestartOutcome::kDone, {"Prerequisites", "Reboot"}, L""},
      {"restart stopped", 0, RestartOutcome::kStopped, {"Prerequisites", "Reboot"}, L""},
      {"restart failed", 0, RestartOutcome::kFailed, {"Prerequisites", "Reboot"}, L"Automatic restart failed."},
      {"restart declined", 1, RestartOutcome::kDone, {"Prerequisites"}, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WTLWidgets::Object uiThreadRoot(nullptr);
    RestartFlow flow(c.outcome);
    flow.Start();
    WizardTest::Answer(flow.watcher.Next(), c.button);
    flow.Join();
    const std::vector<std::string>& steps = flow.executor->steps;
    ASSERT_GE(steps.size(), c.lastSteps.size());
    EXPECT_EQ(std::vector<std::string>(steps.end() - static_cast<std::ptrdiff_t>(c.lastSteps.size()), steps.end()),
              c.lastSteps);
    EXPECT_EQ(flow.errorText, c.shownError);
    // Only the restart question was asked: a failure shows no dialog.
    EXPECT_EQ(flow.watcher.Count(), 1u);
  }
}

// The step ends while the close question is open: the restart question comes
// once that one is answered, never over it.
TEST(RestartFlowTest, TheRestartQuestionWaitsForTheDialogOpenWhenTheStepEnds) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  RestartFlow flow(RestartOutcome::kDone);
  flow.executor->holdPrerequisites = true;
  flow.Start();
  ASSERT_TRUE(TestSupport::PollUntil([&] { return flow.executor->prerequisitesStarted.load(); },
                                     std::chrono::seconds(30)));
  ASSERT_TRUE(Platform::PostMessageW(flow.Window(), Platform::Win32::WM_CLOSE, 0, 0));
  const Platform::HWND question = flow.watcher.Next();
  ASSERT_NE(question, nullptr);
  flow.executor->release.Set();
  ASSERT_TRUE(TestSupport::PollUntil([&] { return flow.executor->prerequisitesEnd->ended.load(); },
                                     std::chrono::seconds(30)))
      << "the restart question opened over the close question";
  EXPECT_EQ(flow.watcher.Count(), 1u);
  WizardTest::Answer(question, 1);  // the wizard stays
  const Platform::HWND restart = flow.watcher.Next();
  ASSERT_NE(restart, nullptr);
  WizardTest::Answer(restart, 1);  // CANCEL: the wizard ends without a restart
  flow.Join();
  EXPECT_EQ(flow.executor->steps.back(), "Prerequisites");
  EXPECT_EQ(flow.watcher.Count(), 2u);
}

}  // namespace
