// The restart road of the flow: a prerequisite that needs a restart asks for
// it; RESTART runs the restart step, whose outcome either ends the wizard
// (done or stopped) or shows its failure; CANCEL ends the wizard without a
// restart. The wizard runs on a UI thread of its own in its modal loop, the
// test answering the question from the keyboard.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>

#include "../wizard_test_support.h"
#include "flow_test_wizard.h"
#include "installer/framework/operations/installation_result_handlers.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "platform/window/window_system_connect.h"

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

class NeedsRestartOperation : public EnterpriseInstaller::Operation {
 public:
  std::string GetName() override { return "NeedsRestartOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override {
    throw Common::Error(COMMON_ERROR_LOCATION, OrvaInstaller::kRebootRequiredResultCode, L"Reboot required");
  }
  void Cancel() override {}
};

// The prerequisites need a restart; the restart step ends as told.
class RestartingExecutor : public RecordingExecutor {
 public:
  RestartingExecutor(std::shared_ptr<OrvaInstaller::InstallerLogicBase> logic, RestartOutcome outcome)
      : RecordingExecutor(std::move(logic)), outcome_(outcome) {}
  void InstallPrerequisites(Progress*, OperationCallback* callback) override {
    steps.push_back("Prerequisites");
    InstallerLogicExecutorBase::StartStep(callback, {std::make_shared<NeedsRestartOperation>()});
  }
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

struct RestartFlow {
  explicit RestartFlow(RestartOutcome outcome) : executor(std::make_shared<RestartingExecutor>(logic, outcome)) {}

  std::shared_ptr<OrvaInstaller::InstallerLogic> logic = std::make_shared<OrvaInstaller::InstallerLogic>();
  std::shared_ptr<RestartingExecutor> executor;
  WizardTest::DialogWatcher watcher;
  std::promise<void> ended;
  std::thread ui;
  // The error page's text, once the wizard has ended.
  std::wstring errorText;

  // A resumed run installs at once, so the restart question comes first.
  void Start() {
    Platform::ConnectWindowSystem();
    ui = std::thread([this] {
      auto commandLine = std::make_shared<FlowCommandLine>();
      commandLine->options = {L"continue"};
      ErrorEndingWizard wizard(logic, executor, commandLine);
      wizard.Create(nullptr);
      watcher.SetWizard(wizard.GetHostWindow());
      Platform::ShowWindow(wizard.GetHostWindow(), SW_SHOW);
      Platform::RunModalLoop(wizard.GetHostWindow());
      errorText = wizard.shownError;
      ended.set_value();
    });
  }
  void Join() {
    if (ended.get_future().wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      std::fprintf(stderr, "The wizard did not end: its thread is locked up.\n");
      std::fflush(stderr);
      std::abort();
    }
    ui.join();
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

}  // namespace
