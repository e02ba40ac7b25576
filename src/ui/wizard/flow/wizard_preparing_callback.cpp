/*
 * Leads a preparation step either on to the next one, through a posted window message, or to the
 * error page, which marks the wizard finished.
 */
#include "ui/wizard/flow/wizard_preparing_callback.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "installer/framework/operations/operation_errors.h"
#include "logging/record/log.h"
#include "platform/window/message_loop.h"

namespace OrvaInstaller {

void WizardPreparingCallback::OnError(const Common::Error& error) {
  if (EnterpriseInstaller::IsCancellation(error)) {
    OnCancelled();
    return;
  }
  // A cancellation has returned above, so only other failures are logged.
  Logging::LogError(nullptr, error);
  wizard_->ShowError(error.GetText());
}

void WizardPreparingCallback::OnCancelled() {
  wizard_->ShowError(Common::GetLocalizedString(Common::Msg::WizardPreparationCancelled));
}

void WizardPreparingCallback::OnCompleted() { Platform::PostMessageW(wizard_->GetHostWindow(), message_, 0, 0); }

}  // namespace OrvaInstaller
