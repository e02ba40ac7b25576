#include "ui/wizard/flow/held_step_callback.h"

#include "installer/framework/operations/installation_result_handlers.h"

namespace OrvaInstaller {

void HeldStepCallback::OnError(const Common::Error& error) {
  gate_.WhenNoDialogIsOpen([this, error] {
    // A step that asks for a restart has completed.
    if (error.GetCode() == kRebootRequiredResultCode && CancelConfirmed()) {
      end_.OnCancelled();
      return;
    }
    end_.OnError(error);
  });
}

void HeldStepCallback::OnCancelled() {
  gate_.WhenNoDialogIsOpen([this] { end_.OnCancelled(); });
}

void HeldStepCallback::OnCompleted() {
  gate_.WhenNoDialogIsOpen([this] {
    if (CancelConfirmed()) {
      end_.OnCancelled();
      return;
    }
    end_.OnCompleted();
  });
}

}  // namespace OrvaInstaller
