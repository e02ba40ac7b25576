#pragma once
#include "ui/wizard/settings/folder_browser.h"

// The folder chooser of the program: the installer's own dialog
// (folder_chooser_dialog.h) over the machine's folders. The wizard whose
// window asks runs it as it runs every dialog (relay/dialog_request.h), so a
// close or a held outcome waits while it is open; a window that runs no
// dialogs shows none, as when the user cancels. Tests install scripted
// choosers instead.
namespace OrvaInstaller {

class DialogFolderChooser : public FolderChooser {
 public:
  std::optional<std::wstring> Choose(Platform::HWND owner, const std::wstring& title) override;
};

}  // namespace OrvaInstaller
