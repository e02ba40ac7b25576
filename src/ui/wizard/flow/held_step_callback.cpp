#include "ui/wizard/flow/held_step_callback.h"

namespace OrvaInstaller {

void HeldStepCallback::OnError(const Common::Error& error) {
  gate_.WhenNoDialogIsOpen([this, error] { end_.OnError(error); });
}

void HeldStepCallback::OnCancelled() {
  gate_.WhenNoDialogIsOpen([this] { end_.OnCancelled(); });
}

void HeldStepCallback::OnCompleted() {
  gate_.WhenNoDialogIsOpen([this] {
    if (run_ && run_->IsCancelled()) {
      end_.OnCancelled();
      return;
    }
    end_.OnCompleted();
  });
}

}  // namespace OrvaInstaller
