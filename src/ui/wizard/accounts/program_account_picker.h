#pragma once
#include "installer/framework/accounts/select_users.h"
#include "ui/wizard/accounts/account_picker_dialog.h"

// The directory object picker of the program: the installer's own account
// picker (account_picker_dialog.h), offering groups when the request's
// filters ask for them. The wizard whose window asks runs it as it runs every
// dialog (relay/dialog_request.h), so a close or a held outcome waits while it
// is open; a window that runs no dialogs shows none, as a picker that cannot
// run. It picks one account, also when several may be picked. Tests install
// scripted pickers or this one over sources of their own.
namespace OrvaInstaller {

class DialogDirectoryPicker : public EnterpriseInstaller::DirectoryObjectPicker {
 public:
  // The sources are made afresh for each request: the machine may have
  // joined a domain meanwhile.
  explicit DialogDirectoryPicker(std::function<AccountPickerSources()> sources = &AccountPickerSources::ThisMachine);

  bool Invoke(Platform::HWND parent, const EnterpriseInstaller::DirectoryPickerRequest& request,
              std::vector<EnterpriseInstaller::DirectoryPickerItem>& chosen) override;

 private:
  std::function<AccountPickerSources()> sources_;
};

}  // namespace OrvaInstaller
