/*
 * Turns the outcome of the MSI batch into one page of the wizard. Each handler first clears the
 * running flag and then makes a single Show call, so the flag is already down when the page is
 * asked for.
 */
#include "installer/framework/operations/msi_operation_wizard_callback.h"

#include "installer/domain/files/installation_files_errors.h"
#include "installer/framework/operations/installation_result_handlers.h"
#include "installer/framework/operations/operation_errors.h"
#include "logging/record/log.h"

namespace OrvaInstaller {
namespace {

// No source raises it; it is shown like the signer check's failure.
constexpr std::uint32_t kFilesSignerUnknownCode = 0x01760020;

}  // namespace

void MsiOperationWizardCallback::OnError(const Common::Error& error) {
  wizard_->SetInstallationRunning(false);
  Logging::LogString(Logging::INFORMATION, nullptr, Common::Error::GetFullTextUtf8(error));
  // A package run the user ended (1602) fails with a cancellation code.
  if (EnterpriseInstaller::IsCancellation(error)) {
    // Decided before the switch because the whole chain counts here: a trust failure whose cause
    // is a cancellation shows the cancellation, while the switch looks at the first node only.
    wizard_->ShowCancelled();
    return;
  }
  // An empty error becomes 0, matches no case and ends at the wizard's general failure text.
  switch (error.IsSet() ? error.GetCode() : 0) {
    case EnterpriseInstaller::kFilesTrustFailed:
      wizard_->ShowTrustVerificationFailed(error);
      break;
    case EnterpriseInstaller::kFilesCertificateInvalid:
    case kFilesSignerUnknownCode:
      wizard_->ShowError(error.GetText());
      break;
    case kRebootRequiredResultCode:
      wizard_->ShowCompletedWithRestart();
      break;
    default:
      wizard_->ShowError(wizard_->GetFailedText());
      break;
  }
}

void MsiOperationWizardCallback::OnCancelled() {
  wizard_->SetInstallationRunning(false);
  wizard_->ShowCancelled();
}

void MsiOperationWizardCallback::OnCompleted() {
  wizard_->SetInstallationRunning(false);
  wizard_->ShowCompletedWithErrors();
}

}  // namespace OrvaInstaller
