/*
 * Runs the folder dialog for the asking window and turns its outcome into an optional path.
 */
#include "ui/wizard/settings/program_folder_chooser.h"

#include <memory>

#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/relay/dialog_request.h"
#include "ui/wizard/settings/folder_chooser_dialog.h"

namespace OrvaInstaller {

std::optional<std::wstring> DialogFolderChooser::Choose(Platform::HWND owner, const std::wstring& title) {
  std::shared_ptr<FolderChooserDialog> dialog;
  const std::intptr_t pressed = RequestDialog(owner, kInteractionDialogRequest, [&] {
    dialog = std::make_shared<FolderChooserDialog>(title);
    return dialog;
  });
  // The dialog stays null if the request never called the factory, so it is tested before its
  // folder is read.
  if (pressed != kConfirmCommand || !dialog || dialog->GetFolder().empty()) return std::nullopt;
  return dialog->GetFolder();
}

}  // namespace OrvaInstaller
