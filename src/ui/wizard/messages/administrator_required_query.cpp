/*
 * Turns one yes-or-no question into a bool: the query hands a dialog factory to the wizard's
 * window, blocks until the dialog has ended and compares the command id that comes back with the
 * confirm id.
 */
#include "ui/wizard/messages/administrator_required_query.h"

#include "core/i18n/catalog.h"
#include "core/installer/internal_error.h"
#include "ui/wizard/dialogs/interaction_dialog_factories.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/relay/dialog_request.h"

namespace OrvaInstaller {

std::shared_ptr<InteractionDialog> MakeAdministratorRequiredDialog() {
  return MakeConfirmationDialog(Common::GetLocalizedString(Common::Msg::AdministratorRequiredTitle),
                                Common::GetLocalizedString(Common::Msg::AdministratorRequiredQuestion));
}

std::shared_ptr<BaseDialog> CreateAdministratorRequiredDialog() { return MakeAdministratorRequiredDialog(); }

AdministratorRequiredQuery::AdministratorRequiredQuery(std::function<Platform::HWND()> hostWindow)
    : hostWindow_(std::move(hostWindow)) {
  // An empty function is refused at construction, so a missing window source shows up here and not
  // as a bad_function_call when the question is asked.
  if (!hostWindow_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

bool AdministratorRequiredQuery::ConfirmNonAdministratorAccount() {
  return RequestDialog(hostWindow_(), kInteractionDialogRequest, &CreateAdministratorRequiredDialog) ==
         static_cast<std::intptr_t>(kConfirmCommand);
}

}  // namespace OrvaInstaller
