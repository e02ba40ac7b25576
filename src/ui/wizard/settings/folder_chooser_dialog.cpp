/*
 * Walks the machine's folders inside a list dialog: Open alone changes the current folder, its
 * rows and the buttons, while a row press and the Up link only work out which folder to pass to
 * it.
 */
#include "ui/wizard/settings/folder_chooser_dialog.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "ui/wizard/settings/machine_folders.h"

namespace OrvaInstaller {

FolderChooserDialog::FolderChooserDialog(const std::wstring& title)
    : ListDialog(title, LineLink{Common::GetLocalizedString(Common::Msg::FolderChooserUp), kFolderChooserUpCommand}) {
  debugName_ = L"::FolderChooserDialog";
  Open(L"");
}

void FolderChooserDialog::Open(const std::wstring& folder) {
  folder_ = folder;
  entries_ = folder.empty() ? ListDriveRoots() : ListSubfolders(folder);
  GetLineLink()->SetEnabled(!folder.empty());
  GetOkButton()->SetEnabled(!folder.empty());
  SetLineText(folder.empty() ? Common::GetLocalizedString(Common::Msg::FolderChooserDrives) : folder);
  ShowRows(entries_);
}

void FolderChooserDialog::OnLineLink() { Open(ParentFolder(folder_)); }

void FolderChooserDialog::OnRowPressed(std::size_t index) {
  const std::wstring& entry = entries_[index];
  // Rows of the drive list are passed on as they are; deeper rows are names, which ChildFolder
  // joins to the current folder.
  Open(folder_.empty() ? entry : ChildFolder(folder_, entry));
}

}  // namespace OrvaInstaller
