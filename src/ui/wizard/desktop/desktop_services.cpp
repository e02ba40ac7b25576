/*
 * Registers one folder chooser and one directory picker for the process, both function statics
 * because their addresses must stay valid after the call returns.
 */
#include "ui/wizard/desktop/desktop_services.h"

#include "installer/framework/accounts/select_users.h"
#include "ui/wizard/accounts/program_account_picker.h"
#include "ui/wizard/settings/program_folder_chooser.h"

namespace OrvaInstaller {

void InstallDesktopServices() {
  static DialogFolderChooser folderChooser;
  static DialogDirectoryPicker directoryPicker;
  SetFolderChooser(&folderChooser);
  EnterpriseInstaller::SetDirectoryObjectPicker(&directoryPicker);
}

}  // namespace OrvaInstaller
