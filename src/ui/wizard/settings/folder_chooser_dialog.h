#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/wizard/dialogs/list_dialog.h"
#include "ui/wizard/ids/command_ids.h"

// The installer's own folder chooser: a modal list dialog over the machine's
// folders (machine_folders.h). It opens on the list of drives; a press on a
// row goes into that folder, Up (kFolderChooserUpCommand) goes one level out
// (from a drive root to the drives), the path line names the current folder.
// OK (kConfirmCommand) ends it with the current folder, disabled while the
// drives are listed; Cancel (kCancelCommand) and closing the window end it
// without a choice. UI thread only; the dialog is made, run with DoModal and
// read with GetFolder.
namespace OrvaInstaller {

class FolderChooserDialog : public ListDialog {
 public:
  explicit FolderChooserDialog(const std::wstring& title);

  // The current folder; empty while the drives are listed.
  const std::wstring& GetFolder() const { return folder_; }
  // Lists `folder` ("" for the drives).
  void Open(const std::wstring& folder);

  const std::vector<WTLWidgets::Object*>& GetFolderRows() const { return GetRows(); }
  WTLWidgets::Object* GetUpButton() const { return GetLineLink(); }
  WTLWidgets::Object* GetPathLine() const { return GetLine(); }

 protected:
  void OnRowPressed(std::size_t index) override;
  void OnLineLink() override;

 private:
  std::wstring folder_;
  std::vector<std::wstring> entries_;
};

}  // namespace OrvaInstaller
