#include "ui/wizard/workers/worker_run.h"

#include <utility>

#include "core/strings/format.h"
#include "installer/framework/operations/stoppable_operation.h"
#include "logging/record/log.h"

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

WorkerRun::WorkerRun(WTLWidgets::Object& owner, Handler handler)
    : gate_([&owner] { return dynamic_cast<DialogGate*>(owner.FindDialogRoot()); }), handler_(std::move(handler)) {}

WorkerRun::WorkerRun(DialogGate& gate, Handler handler)
    : gate_([&gate] { return &gate; }), handler_(std::move(handler)) {}

// The launchers go first: no outcome may reach what the handler holds.
WorkerRun::~WorkerRun() { Stop(); }

void WorkerRun::Start(EnterpriseInstaller::OperationList operations) {
  EnterpriseInstaller::OperationList stoppable;
  for (EnterpriseInstaller::OperationPtr& operation : operations) {
    stoppable.push_back(std::make_shared<StoppableOperation>(std::move(operation)));
  }
  if (running_) Stop();
  finished_ = std::move(launcher_);
  name_ = stoppable.empty() ? std::string() : stoppable.front()->GetName();
  running_ = true;
  cancelled_ = false;
  current_ = std::make_shared<const bool>(true);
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
  current_ = std::make_shared<const bool>(true);
}

// The handler may destroy the run: nothing of it is used once the outcome
// has been delivered at once.
void WorkerRun::End(CheckOutcome outcome, const Common::Error& error) {
  const auto delivered = std::make_shared<bool>(false);
  auto deliver = [this, run = std::weak_ptr<const bool>(current_), delivered, outcome, error] {
    if (run.expired()) return;
    *delivered = true;
    Deliver(outcome, error);
  };
  DialogGate* gate = gate_();
  if (!gate) return deliver();
  const std::string name = name_;
  gate->WhenNoDialogIsOpen(std::move(deliver));
  if (!*delivered) {
    Logging::LogString(Logging::INFORMATION, nullptr,
                       Common::Format("Operation '{0}' ended while a dialog is open; its outcome waits.", name));
  }
}

// Work the owner cancelled ends as cancelled, even when it got further first
// or its outcome was held.
void WorkerRun::Deliver(CheckOutcome outcome, const Common::Error& error) {
  running_ = false;
  if (cancelled_) return handler_(CheckOutcome::kCancelled, Common::Error());
  if (outcome != CheckOutcome::kPassed) return handler_(outcome, error);
  // A held outcome runs outside the launcher, which would catch this.
  try {
    handler_(outcome, error);
  } catch (const Common::Error& failure) {
    handler_(CheckOutcome::kFailed, failure);
  }
}

void WorkerRun::OnError(const Common::Error& error) { End(CheckOutcome::kFailed, error); }

void WorkerRun::OnCancelled() { End(CheckOutcome::kCancelled, Common::Error()); }

void WorkerRun::OnCompleted() { End(CheckOutcome::kPassed, Common::Error()); }

}  // namespace OrvaInstaller
