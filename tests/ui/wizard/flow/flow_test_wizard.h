/*
 * Drives InstallationWizardBase through its steps and pages with the installer's own operations
 * left out of the batches. A test sets the executor's public fields before the wizard starts; a
 * step override passes through Step, which records the name and turns each field that matches it
 * into an operation for the base class's StartStep. Steps the base class builds itself arrive at
 * the StartStep override instead, which drops their operations. The operations run on a worker and
 * tell the test thread how far they are through shared promises, an atomic counter and a locked
 * list of answers. FlowWizard supplies the pages and keeps pointers to them, so a test can compare
 * the current page with the one it expects.
 */
#pragma once
// The installation flow with thin pages of the tests' own and an executor
// that runs every step as an empty batch on a real worker (the launch
// conditions may report an issue first), recording the steps in order. One
// step may instead run an operation that asks the step's own retry policy
// until it says no (recording the answers), one that runs until it is
// cancelled, one that reports progress until it is cancelled, or one that
// fails with a given error.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../frame/test_wizard.h"
#include "installer/framework/logic/installer_logic.h"
#include "installer/framework/operations/operation.h"
#include "installer/framework/operations/operation_errors.h"
#include "installer/framework/operations/progress_callback.h"
#include "support/thread_state.h"
#include "ui/wizard/flow/installation_wizard_base.h"

namespace FlowTest {

using OrvaInstaller::InstallerLogicExecutorBase;
using OrvaInstaller::OperationCallback;

// Asks until the answer is no, at most three times.
class AskingOperation : public EnterpriseInstaller::Operation {
 public:
  AskingOperation(std::function<bool()> ask, std::function<void(bool)> record)
      : ask_(std::move(ask)), record_(std::move(record)) {}
  std::string GetName() override { return "AskingOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override {
    // Each answer is recorded before it is acted on: yes then no leaves true, false and ends after
    // two questions. A third yes ends the loop as well, and in both cases the operation completes
    // without an error.
    for (int i = 0; i < 3; ++i) {
      const bool again = ask_();
      record_(again);
      if (!again) return;
    }
  }
  void Cancel() override {}

 private:
  std::function<bool()> ask_;
  std::function<void(bool)> record_;
};

// Runs until cancelled, and then fails as cancelled; says when it has begun.
class BlockingOperation : public EnterpriseInstaller::Operation {
 public:
  explicit BlockingOperation(std::shared_ptr<std::promise<void>> begun) : begun_(std::move(begun)) {}
  std::string GetName() override { return "BlockingOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override {
    // A promise can be set only once, so one executor supports a single run of the blocked step; a
    // second set_value would throw std::future_error instead of blocking.
    begun_->set_value();
    std::unique_lock lock(mutex_);
    // The predicate is checked before sleeping, so a Cancel that came before this line is not
    // lost, and a spurious wakeup goes back to waiting.
    cancelled_.wait(lock, [&] { return cancelled; });
    throw EnterpriseInstaller::MakeBatchCancelledError(COMMON_ERROR_LOCATION);
  }
  void Cancel() override {
    {
      // The flag changes under the mutex the waiter checks it with. Without the lock, the
      // notification could fall between the waiter's check and its sleep, and the worker would
      // wait forever.
      std::lock_guard lock(mutex_);
      cancelled = true;
    }
    cancelled_.notify_all();
  }

 private:
  std::shared_ptr<std::promise<void>> begun_;
  std::mutex mutex_;
  std::condition_variable cancelled_;
  bool cancelled = false;
};

// What a reporting operation tells the test: its worker and how many of its
// reports have returned.
struct Reporting {
  std::promise<pid_t> worker;
  std::atomic<int> returned{0};
};

// Reports progress to the step's progress callback until cancelled, then
// fails as cancelled.
class ReportingOperation : public EnterpriseInstaller::Operation {
 public:
  ReportingOperation(EnterpriseInstaller::ProgressCallback* progress, std::shared_ptr<Reporting> reporting)
      : progress_(progress), reporting_(std::move(reporting)) {}
  std::string GetName() override { return "ReportingOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override {
    // The thread id is published before the first report, so a test that has it may still read a
    // count of 0.
    reporting_->worker.set_value(TestSupport::CurrentThreadId());
    // The percentage wraps so that reporting can go on as long as the test needs: after 99 comes
    // (99 + 1) % 100 = 0, and 100 itself is never reported.
    for (std::uint32_t percent = 0; !cancelled_; percent = (percent + 1) % 100) {
      progress_->SetProgress(percent, L"AgentCore.msi");
      // Counted only after SetProgress returns. While a suspended step holds its worker inside
      // that call the count stands still, which is how a test tells a held step from a running
      // one.
      ++reporting_->returned;
    }
    throw EnterpriseInstaller::MakeBatchCancelledError(COMMON_ERROR_LOCATION);
  }
  // The loop reads the flag only between reports, so a worker held inside SetProgress ends only
  // after that call has returned.
  void Cancel() override { cancelled_ = true; }

 private:
  // Not owned: the callback must outlive the run of the step.
  EnterpriseInstaller::ProgressCallback* progress_;
  std::shared_ptr<Reporting> reporting_;
  std::atomic<bool> cancelled_{false};
};

// Fails with the error it was given.
class FailingOperation : public EnterpriseInstaller::Operation {
 public:
  explicit FailingOperation(Common::Error error) : error_(std::move(error)) {}
  std::string GetName() override { return "FailingOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler&) override { throw error_; }
  void Cancel() override {}

 private:
  Common::Error error_;
};

// Stands in for the executor that does the real work. The fields that pick a step compare with the
// names passed to Step, such as "Wmi" or "InstallationFiles"; a name that matches none leaves all
// batches empty. Set them before the flow starts, since each is read when its step begins. The
// lists of steps and controls have no lock, so tests read them once the wizard's thread has been
// joined.
class RecordingExecutor : public InstallerLogicExecutorBase {
 public:
  using InstallerLogicExecutorBase::InstallerLogicExecutorBase;
  std::vector<std::string> steps;
  // Calls that steer a running step, in order. A cancel question answered NO leaves suspend,
  // resume; one answered YES leaves suspend, resume, cancel.
  std::vector<std::string> controls;
  // What the MSI run would ask its questions through.
  std::shared_ptr<EnterpriseInstaller::Msi::MessagesCallback> messages;

  void InitializeInstallation(OperationCallback* c, Progress*, Retry r) override {
    Step("Initialize", c, Asking(r, "installation files"));
  }
  void CheckInternetConnection(OperationCallback* c, Retry r) override { Step("Internet", c, Asking(r, "internet")); }
  void CheckWmiService(OperationCallback* c, Retry r) override { Step("Wmi", c, Asking(r, "wmi")); }
  void PrepareInstallation(OperationCallback* c, Consumer) override { Step("PrepareLocal", c); }
  void PrepareMstGeneration(OperationCallback* c) override { Step("PrepareMst", c); }
  // The one step that hands its progress callback to Step, so reportAt has an effect only with
  // "InstallationFiles".
  void PrepareInstallationFiles(Progress* p, OperationCallback* c) override { Step("InstallationFiles", c, {}, p); }
  void InstallPrerequisites(Progress*, OperationCallback* c) override { Step("Prerequisites", c); }
  void Install(Progress*, OperationCallback* c, std::shared_ptr<EnterpriseInstaller::Msi::MessagesCallback> m,
               std::shared_ptr<EnterpriseInstaller::Msi::CancelHandler>) override {
    messages = std::move(m);
    Step("Install", c);
  }
  void GenerateMst(Progress*, OperationCallback* c) override { Step("GenerateMst", c); }
  void RebootToContinue(OperationCallback* c) override { Step("Reboot", c); }
  void Suspend() override {
    controls.push_back("suspend");
    InstallerLogicExecutorBase::Suspend();
  }
  void Resume() override {
    controls.push_back("resume");
    InstallerLogicExecutorBase::Resume();
  }
  void Cancel() override {
    controls.push_back("cancel");
    InstallerLogicExecutorBase::Cancel();
  }
  // The step whose batch runs until cancelled, and its beginning.
  std::string blockAt;
  // Call at most once per executor: get_future throws on a second call. It waits without a limit,
  // so blockAt must name a step the flow reaches.
  void WaitUntilBlocked() { blocked_->get_future().wait(); }
  // The step whose batch asks its retry policy; its answers, in order.
  std::string askAt;
  // The step whose batch reports progress until cancelled; its worker once
  // it runs, and how many reports have returned.
  std::string reportAt;
  // Also limited to one call, for the same reason; it returns once the worker has published its
  // id.
  pid_t WaitUntilReporting() { return reporting_->worker.get_future().get(); }
  int Reported() const { return reporting_->returned; }
  // The step whose batch fails with `failure`.
  std::string failAt;
  Common::Error failure;
  // Returns a copy made under the lock, so a test may read it while the worker is still adding
  // answers.
  std::vector<bool> Answers() {
    std::lock_guard lock(answersMutex_);
    return answers_;
  }

 protected:
  void AddMstOperations(EnterpriseInstaller::OperationList&) override {}
  void AddProductOperations(EnterpriseInstaller::OperationList&) override {}
  // Reached by steps that the base class assembles itself. The launch conditions are recognised by
  // the name of their first operation, and the emptiness check must come before front(). The batch
  // is then started empty, so the callback still gets its step but none of the real checks run.
  void StartStep(OperationCallback* callback, EnterpriseInstaller::OperationList operations) override {
    if (!operations.empty() && operations.front()->GetName() == "CheckLaunchConditionsOperation") {
      steps.push_back("LaunchConditions");
    }
    InstallerLogicExecutorBase::StartStep(callback, {});
  }

 private:
  // The retry policy is captured by value because the question is asked later, on the worker,
  // after the step method has returned. Only Initialize, Internet and Wmi pass one, so askAt does
  // nothing for other steps.
  std::function<bool()> Asking(Retry retry, const char* key) {
    return [retry, key] {
      return retry->Retry(key, Common::Error(COMMON_ERROR_LOCATION, 0x80070005, L"The service did not answer."));
    };
  }
  void Step(const char* name, OperationCallback* callback, std::function<bool()> ask = {},
            EnterpriseInstaller::ProgressCallback* progress = nullptr) {
    steps.push_back(name);
    EnterpriseInstaller::OperationList operations;
    // The operations enter the batch in this order, whichever fields were set first: report,
    // block, fail, ask. With no match the list stays empty.
    if (reportAt == name && progress) operations.push_back(std::make_shared<ReportingOperation>(progress, reporting_));
    if (blockAt == name) operations.push_back(std::make_shared<BlockingOperation>(blocked_));
    if (failAt == name) operations.push_back(std::make_shared<FailingOperation>(failure));
    if (askAt == name && ask) {
      operations.push_back(std::make_shared<AskingOperation>(std::move(ask), [this](bool answer) {
        std::lock_guard lock(answersMutex_);
        answers_.push_back(answer);
      }));
    }
    // The qualified call goes past this class's own StartStep, which would throw away the
    // operations just collected.
    InstallerLogicExecutorBase::StartStep(callback, std::move(operations));
  }
  std::mutex answersMutex_;
  std::vector<bool> answers_;
  std::shared_ptr<std::promise<void>> blocked_ = std::make_shared<std::promise<void>>();
  std::shared_ptr<Reporting> reporting_ = std::make_shared<Reporting>();
};

// Holds the options a test wants present. Names must match exactly: with {L"continue"}, only
// HasOption(L"continue") is true.
struct FlowCommandLine : OrvaInstaller::InstallationCommandLine {
  std::vector<std::wstring> options;
  bool optionIssues = false;
  bool HasOption(const std::wstring& name) const override {
    for (const auto& option : options) {
      if (option == name) return true;
    }
    return false;
  }
  bool HasOptionIssues() const override { return optionIssues; }
};

// Reports whatever pages the test put into its two lists; both are empty at first, which means no
// pages shown and none with errors.
class SummaryPage : public OrvaInstaller::InstallationSettingsPage {
 public:
  using InstallationSettingsPage::InstallationSettingsPage;
  std::vector<OrvaInstaller::WizardPage*> GetShownPages() override { return shown; }
  std::vector<OrvaInstaller::WizardPage*> GetPagesWithErrors() override { return withErrors; }
  std::vector<OrvaInstaller::WizardPage*> shown, withErrors;
};

// The logic, executor and command line are shared, so a test keeps its own handles and can inspect
// them after the wizard is gone. The page pointers are null until MakeGenericPages has run.
class FlowWizard : public OrvaInstaller::InstallationWizardBase {
 public:
  FlowWizard(std::shared_ptr<OrvaInstaller::InstallerLogicBase> logic,
             std::shared_ptr<InstallerLogicExecutorBase> executor,
             std::shared_ptr<OrvaInstaller::InstallationCommandLine> commandLine)
      : InstallationWizardBase({std::make_shared<WizardTest::RecordingEnvironment>(), std::move(logic),
                                std::move(executor), std::move(commandLine)}) {}

  using Page = WizardTest::PlaceholderPage;
  Page *preparing = nullptr, *install = nullptr, *modify = nullptr, *upgrade = nullptr, *error = nullptr;
  SummaryPage* summary = nullptr;
  WizardTest::FramePages frame;
  // Ends the run once the cancellation is shown, as the user would then.
  bool closeOnceCancelled = false;

 protected:
  std::wstring GetCancelledText() override {
    // Posted rather than sent: the close waits in the message queue until the current handler is
    // done, so the text is returned to the flow before the wizard is asked to close.
    if (closeOnceCancelled) Platform::PostMessageW(GetHostWindow(), Platform::Win32::WM_CLOSE, 0, 0);
    return L"Cancelled.";
  }
  std::vector<OrvaInstaller::WizardPage*> MakeGenericPages() override {
    auto make = [&](const wchar_t* text, bool asks = true) { return new Page(GetPageArea(), text, asks); };
    preparing = make(L"Preparing");
    install = make(L"Install");
    modify = make(L"Modify");
    upgrade = make(L"Upgrade");
    error = make(L"");
    summary = new SummaryPage(GetPageArea());
    std::vector<OrvaInstaller::WizardPage*> pages = {preparing, install, modify, upgrade, error, summary};
    // Hides only the six pages made here; the frame's pages join the list afterwards and keep the
    // state FramePages gave them.
    for (OrvaInstaller::WizardPage* page : pages) page->Hide();
    frame = WizardTest::FramePages(GetPageArea());
    for (OrvaInstaller::WizardPage* page : frame.All()) pages.push_back(page);
    return pages;
  }
  OrvaInstaller::WizardPage* PrepareErrorPage(const std::wstring& text) override {
    // One page serves all failures and the cancellation, so its text is what tells them apart in a
    // test.
    error->SetText(text);
    return error;
  }
  void ShowInstallPage() override { ShowPage(install); }
  OrvaInstaller::WizardPage* GetPreparingPage() override { return preparing; }
  OrvaInstaller::ProgressPage* GetProgressPage() override { return frame.progress; }
  EnterpriseInstaller::ProgressCallback* GetProgressCallback() override { return &progressCallback_; }
  OrvaInstaller::WizardPage* GetModifyPage() override { return modify; }
  OrvaInstaller::WizardPage* GetUpgradePage() override { return upgrade; }
  OrvaInstaller::PreparationIssuesPage* GetIssuesPage() override { return frame.issues; }
  OrvaInstaller::InstallationSettingsPage* GetSummaryPage() override { return summary; }
  OrvaInstaller::CompletedPage* GetCompletedPage() override { return frame.completed; }
  OrvaInstaller::WizardPage* PrepareHelpPage(bool withOptionIssues) override {
    frame.helpWithIssues = withOptionIssues;
    return frame.help;
  }
  // Shares the error page but leaves its text as it was; the error passed in is not shown.
  OrvaInstaller::WizardPage* PrepareTrustVerificationPage(const Common::Error&) override { return error; }

 private:
  EnterpriseInstaller::NullProgressCallback progressCallback_;
};

}  // namespace FlowTest
