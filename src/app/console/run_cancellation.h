#pragma once

// The cancellation of the unattended run, asked from another thread (the
// signal watcher): the running operation's own Cancel is called, and every
// later operation fails with 0x627539 before it starts, so the run ends the
// way a user's cancel ends it and never halfway through a step. The
// operations run their calls under the run's token: a call in flight ends
// soon, and the operation it fails fails with 0x627539 too.

#include <mutex>
#include <stop_token>

#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

class RunCancellation {
 public:
  // The process's own, which the signals cancel.
  static RunCancellation& Instance();

  // Any thread; idempotent.
  void Cancel();
  bool IsCancelled() const;

  // Runs the operation as the current one; raises 0x627539 without running
  // it once the run is cancelled, and instead of a failure that is not a
  // cancellation after the run was cancelled meanwhile (the failure as cause).
  void Execute(const EnterpriseInstaller::OperationPtr& operation, EnterpriseInstaller::OperationHandler& handler);

 private:
  mutable std::mutex lock_;
  EnterpriseInstaller::OperationPtr current_;
  std::stop_source stop_;
};

// Runs its operation under the run's cancellation; named after it.
class CancellableOperation : public EnterpriseInstaller::Operation {
 public:
  explicit CancellableOperation(EnterpriseInstaller::OperationPtr operation,
                                RunCancellation& cancellation = RunCancellation::Instance())
      : operation_(std::move(operation)), cancellation_(cancellation) {}

  std::string GetName() override { return operation_->GetName(); }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override {
    cancellation_.Execute(operation_, handler);
  }
  void Cancel() override { operation_->Cancel(); }

 private:
  EnterpriseInstaller::OperationPtr operation_;
  RunCancellation& cancellation_;
};

}  // namespace OrvaInstaller
