// The installation flow as the program runs it: the wizard on a UI thread of
// its own in its modal loop, the steps' workers asking their questions
// through it, the test thread answering the dialogs from the keyboard.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/window/window.h"
#include "support/thread_state.h"
#include "support/wizard/dialog_watcher.h"
#include "support/wizard/flow_wizard.h"
#include "support/wizard/recording_executor.h"
#include "ui/wizard/support/wizard_on_ui_thread.h"

namespace {
using namespace FlowTest;
using namespace Platform::Win32;
using WizardTest::Answer;

// The flow's wizard on a UI thread of its own, over a logic, an executor and
// a command line the test sets before Start.
struct RunningFlow : WizardTest::WizardOnUiThread {
  std::shared_ptr<OrvaInstaller::InstallerLogic> logic = std::make_shared<OrvaInstaller::InstallerLogic>();
  std::shared_ptr<RecordingExecutor> executor = std::make_shared<RecordingExecutor>(logic);
  std::shared_ptr<FlowCommandLine> commandLine = std::make_shared<FlowCommandLine>();
  bool closeOnceCancelled = false;

  void Start() {
    WizardOnUiThread::Start([this] {
      auto wizard = std::make_unique<FlowWizard>(logic, executor, commandLine);
      wizard->closeOnceCancelled = closeOnceCancelled;
      return wizard;
    });
  }
};

TEST(FlowOnUiThreadTest, AWorkersQuestionReachesTheUserThroughTheWizardAndTheAnswerComesBack) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  RunningFlow flow;
  flow.executor->askAt = "Wmi";
  flow.Start();
  Platform::HWND wizard = flow.Window();
  Answer(flow.watcher.Next(), 0);  // RETRY: asked again
  Answer(flow.watcher.Next(), 1);  // IGNORE
  ASSERT_TRUE(Platform::PostMessageW(wizard, WM_CLOSE, 0, 0));
  Answer(flow.watcher.Next(), 0);  // QUIT
  EXPECT_EQ(flow.Join(), 0);
  EXPECT_EQ(flow.executor->Answers(), (std::vector<bool>{true, false}));
  EXPECT_EQ(flow.watcher.Count(), 3u);
}

TEST(FlowOnUiThreadTest, AClosingWhileAWorkersQuestionIsOpenAsksOnceItIsAnsweredAndQuitReleasesTheWorker) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  RunningFlow flow;
  flow.executor->askAt = "Wmi";
  flow.Start();
  Platform::HWND wizard = flow.Window();
  Platform::HWND question = flow.watcher.Next();
  ASSERT_TRUE(Platform::PostMessageW(wizard, WM_CLOSE, 0, 0));
  // RETRY: the worker asks again, after the exit question.
  Answer(question, 0);
  // QUIT: the wizard stops the step's worker, which waits for its question.
  Answer(flow.watcher.Next(), 0);
  EXPECT_EQ(flow.Join(), 0);
  // The second question was answered as a dialog closed without a button.
  EXPECT_EQ(flow.executor->Answers(), (std::vector<bool>{true, false}));
  EXPECT_EQ(flow.watcher.Count(), 2u);
}

TEST(FlowOnUiThreadTest, WmCloseWhilePreparingAsksTheExitQuestion) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  RunningFlow flow;
  flow.executor->blockAt = "PrepareLocal";
  flow.Start();
  Platform::HWND wizard = flow.Window();
  ASSERT_TRUE(Platform::PostMessageW(wizard, WM_CLOSE, 0, 0));
  Answer(flow.watcher.Next(), 1);  // CANCEL: the wizard stays
  ASSERT_TRUE(Platform::PostMessageW(wizard, WM_CLOSE, 0, 0));
  Answer(flow.watcher.Next(), 0);  // QUIT: the running step is stopped
  EXPECT_EQ(flow.Join(), 0);
  EXPECT_EQ(flow.watcher.Count(), 2u);
  // No cancel question: nothing cancellable ran.
  EXPECT_EQ(flow.executor->controls, std::vector<std::string>{});
}

TEST(FlowOnUiThreadTest, WmCloseWhileInstallingSuspendsTheStepToAskAndCancelsItOnYes) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  RunningFlow flow;
  flow.commandLine->options = {L"continue"};  // installs at once
  flow.executor->blockAt = "InstallationFiles";
  flow.closeOnceCancelled = true;
  flow.Start();
  Platform::HWND wizard = flow.Window();
  flow.executor->WaitUntilBlocked();
  ASSERT_TRUE(Platform::PostMessageW(wizard, WM_CLOSE, 0, 0));
  Answer(flow.watcher.Next(), 1);  // NO: the step goes on
  ASSERT_TRUE(Platform::PostMessageW(wizard, WM_CLOSE, 0, 0));
  Answer(flow.watcher.Next(), 0);  // YES: cancelled; the cancellation page then closes at once
  EXPECT_EQ(flow.Join(), 0);
  EXPECT_EQ(flow.watcher.Count(), 2u);
  EXPECT_EQ(flow.executor->controls,
            (std::vector<std::string>{"suspend", "resume", "suspend", "resume", "cancel"}));
}

// The cancel question holds the running step where it stands: its worker
// waits at its next progress report until the answer, NO lets it go on.
TEST(FlowOnUiThreadTest, WhileTheCancelQuestionIsOpenTheRunningStepStandsStill) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  RunningFlow flow;
  flow.commandLine->options = {L"continue"};  // installs at once
  flow.executor->reportAt = "InstallationFiles";
  flow.closeOnceCancelled = true;
  flow.Start();
  Platform::HWND wizard = flow.Window();
  const pid_t worker = flow.executor->WaitUntilReporting();
  ASSERT_TRUE(Platform::PostMessageW(wizard, WM_CLOSE, 0, 0));
  const Platform::HWND question = flow.watcher.Next();
  EXPECT_TRUE(TestSupport::WaitUntilThreadSleeps(worker)) << "the step went on reporting while asked";
  const int held = flow.executor->Reported();
  Answer(question, 1);  // NO: the step goes on
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (flow.executor->Reported() == held && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_GT(flow.executor->Reported(), held) << "the step stayed held after NO";
  ASSERT_TRUE(Platform::PostMessageW(wizard, WM_CLOSE, 0, 0));
  Answer(flow.watcher.Next(), 0);  // YES: cancelled; the cancellation page then closes at once
  EXPECT_EQ(flow.Join(), 0);
}

}  // namespace
