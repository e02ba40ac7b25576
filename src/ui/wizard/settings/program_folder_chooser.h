#pragma once
#include "ui/wizard/settings/folder_browser.h"

// The folder chooser of the program: the installer's own dialog
// (folder_chooser_dialog.h) over the machine's folders, run modally over the
// window that asks. Tests install scripted choosers instead.
namespace OrvaInstaller {

class DialogFolderChooser : public FolderChooser {
 public:
  std::optional<std::wstring> Choose(Platform::HWND owner, const std::wstring& title) override;
};

}  // namespace OrvaInstaller
