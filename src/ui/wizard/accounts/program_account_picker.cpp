/*
 * Answers a picker request by running the account dialog and handing back the one account chosen
 * in it.
 */
#include "ui/wizard/accounts/program_account_picker.h"

#include <memory>

#include "ui/wizard/accounts/offered_accounts.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/relay/dialog_request.h"

namespace OrvaInstaller {

DialogDirectoryPicker::DialogDirectoryPicker(std::function<AccountPickerSources()> sources)
    : sources_(std::move(sources)) {}

bool DialogDirectoryPicker::Invoke(Platform::HWND parent, const EnterpriseInstaller::DirectoryPickerRequest& request,
                                   std::vector<EnterpriseInstaller::DirectoryPickerItem>& chosen) {
  // Declared outside the lambda so that the choice can still be read once RequestDialog has
  // returned.
  std::shared_ptr<AccountPickerDialog> dialog;
  const std::intptr_t pressed = RequestDialog(parent, kInteractionDialogRequest, [&] {
    dialog = std::make_shared<AccountPickerDialog>(AsksForGroups(request), sources_());
    return dialog;
  });
  // A null dialog means the lambda never ran. On each of these failures `chosen` keeps its old
  // contents.
  if (pressed != kConfirmCommand || !dialog || !dialog->GetChosen()) return false;
  chosen = {*dialog->GetChosen()};
  return true;
}

}  // namespace OrvaInstaller
