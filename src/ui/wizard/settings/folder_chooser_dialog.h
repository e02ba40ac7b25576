#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ui/widgets/chrome/solid_bar_scroll_area.h"
#include "ui/widgets/dialog/base_dialog.h"

// The installer's own folder chooser: a modal dialog over the machine's
// folders (machine_folders.h). It opens on the list of drives; a press on a
// row goes into that folder, Up goes one level out (from a drive root to the
// drives), the path line names the current folder. OK (kConfirmCommand) ends
// it with the current folder, disabled while the drives are listed; Cancel
// (kCancelCommand) and closing the window end it without a choice. UI thread
// only; the dialog is made, run with DoModal and read with GetFolder.
namespace OrvaInstaller {

inline constexpr std::uint32_t kFolderChooserUpCommand = 30;
// The rows of the listed folders take 1000, 1001, ... in list order.
inline constexpr std::uint32_t kFirstFolderRowCommand = 1000;

class FolderChooserDialog : public BaseDialog {
 public:
  explicit FolderChooserDialog(const std::wstring& title);

  // The current folder; empty while the drives are listed.
  const std::wstring& GetFolder() const { return folder_; }
  // Lists `folder` ("" for the drives).
  void Open(const std::wstring& folder);

  const std::vector<WTLWidgets::Object*>& GetFolderRows() const { return rows_; }
  WTLWidgets::Object* GetUpButton() const { return up_; }
  WTLWidgets::Object* GetOkButton() const { return ok_; }
  WTLWidgets::Object* GetCancelButton() const { return cancel_; }
  WTLWidgets::Object* GetPathLine() const { return pathLine_; }

  bool OnCommand(std::uint32_t id, bool flag) override;

 protected:
  std::intptr_t OnInitDialog() override;

 private:
  std::int32_t DialogWidth() const;

  std::wstring folder_;
  std::vector<std::wstring> entries_;
  std::vector<WTLWidgets::Object*> rows_;
  std::vector<WTLWidgets::Object*> lines_;
  std::vector<WTLWidgets::Object*> retiredLines_;
  WTLWidgets::Object* up_ = nullptr;
  WTLWidgets::Object* ok_ = nullptr;
  WTLWidgets::Object* cancel_ = nullptr;
  WTLWidgets::Object* pathLine_ = nullptr;
  SolidBarScrollArea* list_ = nullptr;
};

}  // namespace OrvaInstaller
