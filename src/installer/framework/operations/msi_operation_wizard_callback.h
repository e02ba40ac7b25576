#pragma once

// The wizard's ends of the MSI installation batch.
//
// MsiOperationWizardCallback receives the batch's outcome on the UI thread;
// each outcome first clears the wizard's installation-running flag.
// OnError logs the error's full text at INFORMATION; an error whose chain
// holds a cancellation code (operation_errors.h) shows the cancellation;
// any other shows, by the code of the error's first node:
//   0x0176001E (trust verification failed)    the trust-verification page
//   0x0176001F, 0x01760020 (signer check)      the error page with its text
//   0x0062753D (reboot required)               the completed page asking for a restart
//   anything else, or an empty error           the error page with the wizard's failure text
// OnCancelled shows the cancellation; OnCompleted the completed page.
//
// InstallationCancelController is the MSI run's cancel handler: it passes
// SetCancelEnabled on to the wizard's own, at once, on the run's thread.
//
// Both hold the wizard without owning it; it makes and owns them.

#include "installer/framework/operations/msi_operation_wizard.h"
#include "installer/framework/operations/operation_callback.h"

namespace OrvaInstaller {

class MsiOperationWizardCallback : public OperationCallback {
 public:
  explicit MsiOperationWizardCallback(MsiOperationWizard* wizard) : wizard_(wizard) {}

  void OnError(const Common::Error& error) override;
  void OnCancelled() override;
  void OnCompleted() override;

 private:
  MsiOperationWizard* wizard_;
};

class InstallationCancelController : public EnterpriseInstaller::Msi::CancelHandler {
 public:
  explicit InstallationCancelController(MsiOperationWizard* wizard) : wizard_(wizard) {}

  void SetCancelEnabled(bool enabled) override { wizard_->SetCancelEnabled(enabled); }

 private:
  MsiOperationWizard* wizard_;
};

}  // namespace OrvaInstaller
