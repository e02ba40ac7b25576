#include "ui/wizard/accounts/program_account_picker.h"

#include "platform/window/window.h"
#include "ui/wizard/accounts/offered_accounts.h"
#include "ui/wizard/ids/command_ids.h"

namespace OrvaInstaller {

DialogDirectoryPicker::DialogDirectoryPicker(std::function<AccountPickerSources()> sources)
    : sources_(std::move(sources)) {}

bool DialogDirectoryPicker::Invoke(Platform::HWND parent, const EnterpriseInstaller::DirectoryPickerRequest& request,
                                   std::vector<EnterpriseInstaller::DirectoryPickerItem>& chosen) {
  AccountPickerDialog dialog(AsksForGroups(request), sources_());
  Platform::RECT rect{};
  if (parent) Platform::GetWindowRect(parent, &rect);
  dialog.SetOwnerRect(rect);
  if (dialog.DoModal(parent) != kConfirmCommand || !dialog.GetChosen()) return false;
  chosen = {*dialog.GetChosen()};
  return true;
}

}  // namespace OrvaInstaller
