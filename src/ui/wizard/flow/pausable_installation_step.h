#pragma once
#include "installer/framework/executor/cancellable_operation_handler.h"
#include "ui/wizard/progress/progress_gate.h"

// The running installation step as the cancel question holds it. Suspend
// keeps the step's batch from starting another operation and shuts the gate
// its running operation reports progress through, so a download or a
// package run stands still at its next report while the user decides;
// Resume lets both go on; Cancel cancels the step. Owns neither.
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
  void Cancel() override { step_.Cancel(); }

 private:
  CancellableOperationHandler& step_;
  ProgressGate& progress_;
};

}  // namespace OrvaInstaller
