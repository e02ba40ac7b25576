#include "ui/wizard/workers/worker_run.h"

#include <utility>

#include "ui/wizard/workers/stoppable_operation.h"

namespace OrvaInstaller {

namespace {

// The stop reaches the work through its thread's call token.
class CallOperation : public EnterpriseInstaller::Operation {
 public:
  CallOperation(std::string name, std::function<void()> work) : name_(std::move(name)), work_(std::move(work)) {}
  std::string GetName() override { return name_; }
  void Execute(EnterpriseInstaller::OperationHandler&) override { work_(); }
  void Cancel() override {}

 private:
  std::string name_;
  std::function<void()> work_;
};

}  // namespace

EnterpriseInstaller::OperationPtr MakeCallOperation(std::string name, std::function<void()> work) {
  return std::make_shared<CallOperation>(std::move(name), std::move(work));
}

WorkerRun::WorkerRun(Handler handler) : handler_(std::move(handler)) {}

// The launchers go first: no outcome may reach what the handler holds.
WorkerRun::~WorkerRun() { Stop(); }

void WorkerRun::Start(EnterpriseInstaller::OperationList operations) {
  EnterpriseInstaller::OperationList stoppable;
  for (EnterpriseInstaller::OperationPtr& operation : operations) {
    stoppable.push_back(std::make_shared<StoppableOperation>(std::move(operation)));
  }
  if (running_) Stop();
  finished_ = std::move(launcher_);
  running_ = true;
  cancelled_ = false;
  launcher_ = std::make_unique<OperationLauncher>(this);
  for (EnterpriseInstaller::OperationPtr& operation : stoppable) launcher_->Add(std::move(operation));
  launcher_->Start();
}

void WorkerRun::Cancel() {
  if (!running_) return;
  cancelled_ = true;
  launcher_->Cancel();
}

void WorkerRun::Stop() {
  launcher_.reset();
  finished_.reset();
  running_ = false;
}

void WorkerRun::End(CheckOutcome outcome, const Common::Error& error) {
  running_ = false;
  handler_(outcome, error);
}

// Work the owner cancelled ends as cancelled, even when it got further first.
void WorkerRun::OnError(const Common::Error& error) {
  if (cancelled_) return OnCancelled();
  End(CheckOutcome::kFailed, error);
}

void WorkerRun::OnCancelled() { End(CheckOutcome::kCancelled, Common::Error()); }

void WorkerRun::OnCompleted() {
  if (cancelled_) return OnCancelled();
  End(CheckOutcome::kPassed, Common::Error());
}

}  // namespace OrvaInstaller
