#pragma once
#include "installer/framework/executor/cancellable_operation_handler.h"
#include "ui/wizard/progress/progress_gate.h"

// The running installation step as the cancel question holds it. Suspend
// keeps the step's batch from starting another operation and shuts the gate
// its running operation reports progress through, so a download or a
// package run stands still at its next report while the user decides;
// Resume lets both go on; Cancel cancels the step, and the run stays
// cancelled: a step that had ended before the cancel reached it starts no
// other. Owns neither.
namespace OrvaInstaller {

class PausableInstallationStep : public CancellableOperationHandler {
 public:
  PausableInstallationStep(CancellableOperationHandler& step, ProgressGate& progress)
      : step_(step), progress_(progress) {}

  void Suspend() override {
    step_.Suspend();
    progress_.Shut();
  }
  void Resume() override {
    progress_.Open();
    step_.Resume();
  }
  void Cancel() override {
    cancelled_ = true;
    step_.Cancel();
  }
  bool IsCancelled() const { return cancelled_; }

 private:
  CancellableOperationHandler& step_;
  ProgressGate& progress_;
  bool cancelled_ = false;
};

}  // namespace OrvaInstaller
