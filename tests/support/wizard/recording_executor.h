#pragma once
// An executor of the installation flow that runs every step as an empty batch
// on a real worker (the launch conditions may report an issue first) and
// records the steps and the run's controls in order. One step may instead
// run an operation that asks the step's own retry policy until it says no
// (recording the answers), one that runs until it is cancelled, one that
// reports progress until it is cancelled, or one that fails with a given
// error.

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "installer/framework/executor/installer_logic_executor_base.h"
#include "installer/framework/logic/installer_logic.h"
#include "support/wizard/flow_operations.h"

namespace FlowTest {

using OrvaInstaller::InstallerLogicExecutorBase;
using OrvaInstaller::OperationCallback;

class RecordingExecutor : public InstallerLogicExecutorBase {
 public:
  using InstallerLogicExecutorBase::InstallerLogicExecutorBase;
  std::vector<std::string> steps;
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
  void WaitUntilBlocked() { blocked_->get_future().wait(); }
  // The step whose batch asks its retry policy; its answers, in order.
  std::string askAt;
  // The step whose batch reports progress until cancelled; its worker once
  // it runs, and how many reports have returned.
  std::string reportAt;
  pid_t WaitUntilReporting() { return reporting_->worker.get_future().get(); }
  int Reported() const { return reporting_->returned; }
  // The step whose batch fails with `failure`.
  std::string failAt;
  Common::Error failure;
  std::vector<bool> Answers() {
    std::lock_guard lock(answersMutex_);
    return answers_;
  }

 protected:
  void AddMstOperations(EnterpriseInstaller::OperationList&) override {}
  void AddProductOperations(EnterpriseInstaller::OperationList&) override {}
  void StartStep(OperationCallback* callback, EnterpriseInstaller::OperationList operations) override {
    if (!operations.empty() && operations.front()->GetName() == "CheckLaunchConditionsOperation") {
      steps.push_back("LaunchConditions");
    }
    InstallerLogicExecutorBase::StartStep(callback, {});
  }

 private:
  std::function<bool()> Asking(Retry retry, const char* key) {
    return [retry, key] {
      return retry->Retry(key, Common::Error(COMMON_ERROR_LOCATION, 0x80070005, L"The service did not answer."));
    };
  }
  void Step(const char* name, OperationCallback* callback, std::function<bool()> ask = {},
            EnterpriseInstaller::ProgressCallback* progress = nullptr) {
    steps.push_back(name);
    EnterpriseInstaller::OperationList operations;
    if (reportAt == name && progress) operations.push_back(std::make_shared<ReportingOperation>(progress, reporting_));
    if (blockAt == name) operations.push_back(std::make_shared<BlockingOperation>(blocked_));
    if (failAt == name) operations.push_back(std::make_shared<FailingOperation>(failure));
    if (askAt == name && ask) {
      operations.push_back(std::make_shared<AskingOperation>(std::move(ask), [this](bool answer) {
        std::lock_guard lock(answersMutex_);
        answers_.push_back(answer);
      }));
    }
    InstallerLogicExecutorBase::StartStep(callback, std::move(operations));
  }
  std::mutex answersMutex_;
  std::vector<bool> answers_;
  std::shared_ptr<std::promise<void>> blocked_ = std::make_shared<std::promise<void>>();
  std::shared_ptr<Reporting> reporting_ = std::make_shared<Reporting>();
};

}  // namespace FlowTest
