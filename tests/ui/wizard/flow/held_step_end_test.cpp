// A step that ends while a question is open acts only once it is answered:
// preparation ending under the exit question shows nothing beneath it and
// QUIT drops it; the installation files ending under the cancel question
// start the prerequisites only after NO, and never after YES, which ends the
// run as cancelled; so do the prerequisites asking for a restart under it, the
// restart being asked only after NO. The wizard runs on a UI thread of its own
// in its modal loop, the test answering from the keyboard.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "core/threading/event.h"
#include "installer/framework/operations/installation_result_handlers.h"
#include "support/poll_until.h"
#include "support/wizard/dialog_watcher.h"
#include "support/wizard/flow_wizard.h"
#include "support/wizard/noting_callback.h"
#include "support/wizard/recording_executor.h"
#include "ui/wizard/support/wizard_on_ui_thread.h"

namespace {
using namespace FlowTest;
using namespace Platform::Win32;

constexpr auto kPatience = std::chrono::seconds(30);

// Notes that it runs (past the point where a suspended batch would wait), waits
// until the test releases it, then fails with the error when one is set.
class ReleasedOperation : public EnterpriseInstaller::Operation {
 public:
  ReleasedOperation(std::atomic<bool>& started, Common::Event& release, Common::Error failure)
      : started_(started), release_(release), failure_(std::move(failure)) {}
  std::string GetName() override { return "ReleasedOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override {
    started_ = true;
    release_.Wait(0xFFFFFFFFu);
    if (failure_.IsSet()) throw failure_;
  }
  void Cancel() override {}

 private:
  std::atomic<bool>& started_;
  Common::Event& release_;
  Common::Error failure_;
};

// One step waits for the test's release; the prerequisites note their start.
class HoldingExecutor : public RecordingExecutor {
 public:
  using RecordingExecutor::RecordingExecutor;
  std::string holdAt;
  // How the held step ends; none: it completes.
  Common::Error heldFailure;
  Common::Event release{true, false};
  std::atomic<bool> heldStarted = false;
  std::unique_ptr<NotingCallback> heldEnd;
  std::atomic<bool> prerequisitesStarted = false;

  void PrepareInstallation(OperationCallback* callback, Consumer issues) override {
    if (!Hold("PrepareLocal", callback)) RecordingExecutor::PrepareInstallation(callback, std::move(issues));
  }
  void PrepareInstallationFiles(Progress* progress, OperationCallback* callback) override {
    if (!Hold("InstallationFiles", callback)) RecordingExecutor::PrepareInstallationFiles(progress, callback);
  }
  void InstallPrerequisites(Progress* progress, OperationCallback* callback) override {
    prerequisitesStarted = true;
    if (!Hold("Prerequisites", callback)) RecordingExecutor::InstallPrerequisites(progress, callback);
  }

 private:
  bool Hold(const char* name, OperationCallback* callback) {
    if (holdAt != name) return false;
    steps.push_back(name);
    heldEnd = std::make_unique<NotingCallback>(callback);
    InstallerLogicExecutorBase::StartStep(heldEnd.get(),
                                          {std::make_shared<ReleasedOperation>(heldStarted, release, heldFailure)});
    return true;
  }
};

// Notes any page the flow shows after the preparing one; an error page (the
// cancellation's too) closes the finished wizard, as a person would.
class NotingWizard : public FlowWizard {
 public:
  using FlowWizard::FlowWizard;
  std::atomic<bool> pageShown = false;
  std::wstring shownError;

 protected:
  void ShowInstallPage() override {
    pageShown = true;
    FlowWizard::ShowInstallPage();
  }
  OrvaInstaller::WizardPage* PrepareErrorPage(const std::wstring& text) override {
    pageShown = true;
    shownError = text;
    Platform::PostMessageW(GetHostWindow(), WM_CLOSE, 0, 0);
    return FlowWizard::PrepareErrorPage(text);
  }
};

struct HeldFlow : WizardTest::WizardOnUiThread {
  std::shared_ptr<OrvaInstaller::InstallerLogic> logic = std::make_shared<OrvaInstaller::InstallerLogic>();
  std::shared_ptr<HoldingExecutor> executor = std::make_shared<HoldingExecutor>(logic);
  NotingWizard* wizard = nullptr;
  std::wstring shownError;
  std::atomic<bool> ended = false;

  // A resumed run installs at once after preparing.
  void Start() {
    WizardOnUiThread::Start(
        [this] {
          auto commandLine = std::make_shared<FlowCommandLine>();
          if (executor->holdAt != "PrepareLocal") commandLine->options = {L"continue"};
          auto made = std::make_unique<NotingWizard>(logic, executor, commandLine);
          wizard = made.get();
          return made;
        },
        [this](OrvaInstaller::WizardBase&) {
          shownError = wizard->shownError;
          ended = true;
        });
  }

  // Opens the close question over the held step, then lets the step end
  // beneath it; the question, once the wizard has the step's end.
  Platform::HWND EndTheStepUnderTheCloseQuestion() {
    EXPECT_TRUE(TestSupport::PollUntil([&] { return executor->heldStarted.load(); }, kPatience));
    EXPECT_TRUE(Platform::PostMessageW(Window(), WM_CLOSE, 0, 0));
    const Platform::HWND question = watcher.Next();
    executor->release.Set();
    EXPECT_TRUE(TestSupport::PollUntil([&] { return executor->heldEnd->ended.load(); }, kPatience));
    return question;
  }
};

TEST(HeldStepEndTest, PreparationEndingUnderTheExitQuestionShowsNothingAndQuitDropsIt) {
  for (const Common::Error& failure :
       {Common::Error(), Common::Error(COMMON_ERROR_LOCATION, 0x624E9E, L"The preparation failed.")}) {
    SCOPED_TRACE(failure.IsSet() ? "failed" : "completed");
    WTLWidgets::Object uiThreadRoot(nullptr);
    HeldFlow flow;
    flow.executor->holdAt = "PrepareLocal";
    flow.executor->heldFailure = failure;
    flow.Start();
    const Platform::HWND question = flow.EndTheStepUnderTheCloseQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(flow.wizard->pageShown.load()) << "a page was shown beneath the exit question";
    WizardTest::Answer(question, 0);  // QUIT
    flow.Join();
    EXPECT_EQ(flow.executor->steps.back(), "PrepareLocal");
    EXPECT_EQ(flow.shownError, L"");
    EXPECT_EQ(flow.watcher.Count(), 1u);
  }
}

TEST(HeldStepEndTest, FilesEndingUnderTheCancelQuestionStartTheNextStepOnlyAfterNo) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  HeldFlow flow;
  flow.executor->holdAt = "InstallationFiles";
  // The next step's failure ends the run on a page of its own.
  flow.executor->failAt = "Prerequisites";
  flow.executor->failure = Common::Error(COMMON_ERROR_LOCATION, 0x62756C, L"The runtime failed.");
  flow.Start();
  const Platform::HWND question = flow.EndTheStepUnderTheCloseQuestion();
  ASSERT_NE(question, nullptr);
  EXPECT_FALSE(flow.executor->prerequisitesStarted.load()) << "the next step started beneath the cancel question";
  WizardTest::Answer(question, 1);  // NO: the installation goes on
  flow.Join();
  EXPECT_TRUE(flow.executor->prerequisitesStarted.load());
  EXPECT_EQ(flow.shownError, L"The runtime failed.");
  EXPECT_EQ(flow.watcher.Count(), 1u);
}

TEST(HeldStepEndTest, ConfirmingTheCancelWinsOverFilesThatEndedUnderTheQuestion) {
  WTLWidgets::Object uiThreadRoot(nullptr);
  HeldFlow flow;
  flow.executor->holdAt = "InstallationFiles";
  flow.Start();
  const Platform::HWND question = flow.EndTheStepUnderTheCloseQuestion();
  ASSERT_NE(question, nullptr);
  WizardTest::Answer(question, 0);  // YES: cancel the installation
  flow.Join();
  EXPECT_FALSE(flow.executor->prerequisitesStarted.load());
  EXPECT_EQ(flow.shownError, L"Cancelled.");
  EXPECT_EQ(flow.executor->steps.back(), "InstallationFiles");
  EXPECT_EQ(flow.watcher.Count(), 1u);
}

// Prerequisites that ask for a restart have completed: after YES the run ends
// as cancelled and no restart is asked; after NO the restart is asked.
TEST(HeldStepEndTest, ARestartAskedForUnderTheCancelQuestionIsAskedOnlyAfterNo) {
  struct Case {
    const char* name;
    int button;
    bool restartAsked;
    std::wstring shownError;
    std::string lastStep;
  };
  const Case cases[] = {
      {"YES: cancel the installation", 0, false, L"Cancelled.", "Prerequisites"},
      {"NO: the installation goes on", 1, true, L"", "Reboot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WTLWidgets::Object uiThreadRoot(nullptr);
    HeldFlow flow;
    flow.executor->holdAt = "Prerequisites";
    flow.executor->heldFailure =
        Common::Error(COMMON_ERROR_LOCATION, OrvaInstaller::kRebootRequiredResultCode, L"A restart is required.");
    flow.Start();
    const Platform::HWND question = flow.EndTheStepUnderTheCloseQuestion();
    ASSERT_NE(question, nullptr);
    WizardTest::Answer(question, c.button);
    ASSERT_TRUE(TestSupport::PollUntil([&] { return flow.ended.load() || flow.watcher.Count() > 1; }, kPatience));
    const bool restartAsked = flow.watcher.Count() > 1;
    if (restartAsked) WizardTest::Answer(flow.watcher.Next(), 0);  // RESTART
    flow.Join();
    EXPECT_EQ(restartAsked, c.restartAsked);
    EXPECT_EQ(flow.shownError, c.shownError);
    EXPECT_EQ(flow.executor->steps.back(), c.lastStep);
    EXPECT_EQ(flow.watcher.Count(), c.restartAsked ? 2u : 1u);
  }
}

}  // namespace
