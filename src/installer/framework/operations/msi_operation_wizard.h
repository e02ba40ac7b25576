#pragma once

// What the outcome of the MSI installation (or of the transform generation)
// needs of the wizard: its installation-running flag, which decides what
// closing the wizard asks; the pages that end the run; its failure text; and
// its own cancel handler, which enables the progress page's cancel command.
// The wizard window implements it; all calls come on the UI thread except
// SetCancelEnabled, which the MSI run calls on its worker.

#include <string>

#include "core/error/error.h"
#include "msi/install/cancel_handler.h"

namespace OrvaInstaller {

class MsiOperationWizard : public EnterpriseInstaller::Msi::CancelHandler {
 public:
  virtual void SetInstallationRunning(bool running) = 0;
  virtual void ShowTrustVerificationFailed(const Common::Error& error) = 0;
  virtual void ShowError(const std::wstring& text) = 0;
  // The error page with the cancellation text; the wizard is then finished.
  virtual void ShowCancelled() = 0;
  // The completed page with the progress's errors, if any; finished.
  virtual void ShowCompletedWithErrors() = 0;
  // The completed page asking for a restart; finished.
  virtual void ShowCompletedWithRestart() = 0;
  virtual std::wstring GetFailedText() = 0;
};

}  // namespace OrvaInstaller
