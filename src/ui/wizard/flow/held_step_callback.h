#pragma once
#include "installer/framework/operations/operation_callback.h"
#include "ui/wizard/flow/pausable_installation_step.h"
#include "ui/wizard/workers/dialog_gate.h"

// A step's end that acts only once no dialog is open over the wizard: one
// that comes while a question is open waits for its answer, and goes with
// the wizard when the answer closes it. For a step that a later one follows,
// `run` is the installation the cancel question cancels: a completion that
// acts after the user confirmed the cancel ends the run as cancelled, since
// the step had ended before the cancel could reach it. The request for a
// restart (0x62753D) counts as the step's completion; other failures act as
// they came. Neither the gate, the end nor the run is owned. UI thread only.
namespace OrvaInstaller {

class HeldStepCallback : public OperationCallback {
 public:
  HeldStepCallback(DialogGate& gate, OperationCallback& end, const PausableInstallationStep* run = nullptr)
      : gate_(gate), end_(end), run_(run) {}

  void OnError(const Common::Error& error) override;
  void OnCancelled() override;
  void OnCompleted() override;

 private:
  bool CancelConfirmed() const { return run_ && run_->IsCancelled(); }

  DialogGate& gate_;
  OperationCallback& end_;
  const PausableInstallationStep* run_;
};

}  // namespace OrvaInstaller
