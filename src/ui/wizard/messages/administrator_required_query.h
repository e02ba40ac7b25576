#pragma once
#include <functional>
#include <memory>

#include "installer/framework/accounts/service_credentials_check.h"
#include "platform/window/window_types.h"
#include "ui/wizard/dialogs/interaction_dialog.h"

// The wizard's question whether to go on with a logon account that is not a
// member of the Administrators group: "Warning", the explanation and the
// question on a second line, YES (kConfirmCommand) or NO (kCancelCommand). It
// may be asked from the UI thread or a worker: either way the dialog runs on
// the UI thread through the wizard's kInteractionDialogRequest and the caller
// waits. Only YES goes on; NO and a dialog closed without a button do not.
namespace OrvaInstaller {

// The question's dialog (UI thread).
std::shared_ptr<InteractionDialog> MakeAdministratorRequiredDialog();
// The factory the query sends: the same dialog as a BaseDialog.
std::shared_ptr<BaseDialog> CreateAdministratorRequiredDialog();

class AdministratorRequiredQuery final : public AdministratorRequiredCallback {
 public:
  // `hostWindow` answers the wizard's host window at the time of asking.
  explicit AdministratorRequiredQuery(std::function<Platform::HWND()> hostWindow);

  // Raises the dialog's failure, if any.
  bool ConfirmNonAdministratorAccount() override;

 private:
  std::function<Platform::HWND()> hostWindow_;
};

}  // namespace OrvaInstaller
