/*
 * Routes the end of each installation step to the wizard's next move. Completion passes control
 * on: to the work after the files, to the MSI run, or to closing. A failure is sorted by its error
 * code before a page or question is chosen, and the file and prerequisite steps clear the wizard's
 * running state before they show an error or cancelled page.
 */
#include "ui/wizard/flow/installation_wizard_callbacks.h"

#include "installer/framework/operations/installation_result_handlers.h"
#include "installer/framework/operations/operation_errors.h"
#include "logging/record/log.h"
#include "ui/wizard/flow/installation_wizard_base.h"

namespace OrvaInstaller {

// A transfer the user stopped fails with the file layer's cancellation.
void PrepareInstallationFilesOperationWizardCallback::OnError(const Common::Error& error) {
  if (EnterpriseInstaller::IsCancellation(error)) {
    OnCancelled();
    return;
  }
  wizard_->SetInstallationRunning(false);
  // The page gets the wizard's general failure text, not the error's own.
  wizard_->ShowError(wizard_->GetFailedText());
}

void PrepareInstallationFilesOperationWizardCallback::OnCancelled() {
  wizard_->SetInstallationRunning(false);
  wizard_->ShowCancelled();
}

void PrepareInstallationFilesOperationWizardCallback::OnCompleted() { wizard_->AfterFilesPrepared(); }

void PrerequisitesOperationWizardCallback::OnError(const Common::Error& error) {
  // Logged before the error is sorted, so a restart request and a cancellation leave a log entry
  // too.
  const std::string text = error.GetFullTextUtf8();
  Logging::LogText(nullptr, 2, text.c_str(), static_cast<std::uint32_t>(text.size()));
  // Tested before cancellation and the only failure here that leaves the running state as it is:
  // the installation is waiting for the restart answer, not over.
  if (error.GetCode() == kRebootRequiredResultCode) {
    wizard_->AskRestart();
    return;
  }
  if (EnterpriseInstaller::IsCancellation(error)) {
    OnCancelled();
    return;
  }
  wizard_->SetInstallationRunning(false);
  wizard_->ShowError(error.GetText());
}

void PrerequisitesOperationWizardCallback::OnCancelled() {
  wizard_->SetInstallationRunning(false);
  wizard_->ShowCancelled();
}

void PrerequisitesOperationWizardCallback::OnCompleted() { wizard_->InstallMsi(); }

void RebootToContinueWizardCallback::OnError(const Common::Error& error) {
  const std::string text = error.GetFullTextUtf8();
  Logging::LogText(nullptr, 2, text.c_str(), static_cast<std::uint32_t>(text.size()));
  wizard_->ShowError(error.GetText());
}

// Nothing is left to do once the restart step has stopped, however it did.
void RebootToContinueWizardCallback::OnCancelled() { wizard_->Close(); }

void RebootToContinueWizardCallback::OnCompleted() { wizard_->Close(); }

}  // namespace OrvaInstaller
