#include "ui/wizard/settings/program_folder_chooser.h"

#include "platform/window/window.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/settings/folder_chooser_dialog.h"

namespace OrvaInstaller {

std::optional<std::wstring> DialogFolderChooser::Choose(Platform::HWND owner, const std::wstring& title) {
  FolderChooserDialog dialog(title);
  Platform::RECT rect{};
  if (owner) Platform::GetWindowRect(owner, &rect);
  dialog.SetOwnerRect(rect);
  if (dialog.DoModal(owner) != kConfirmCommand || dialog.GetFolder().empty()) return std::nullopt;
  return dialog.GetFolder();
}

}  // namespace OrvaInstaller
