#pragma once
#include <optional>
#include <string>

#include "platform/window/window_types.h"

// The shell's folder browser as the folder pages open it (SHBrowseForFolderW
// with BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS, then SHGetPathFromIDListW
// into a buffer of 260 characters). The desktop's chooser is installed by the
// program that has one, tests install a scripted one; without a chooser
// nothing is chosen, as when the user cancels.
namespace OrvaInstaller {

class FolderChooser {
 public:
  virtual ~FolderChooser() = default;
  // The folder picked, or nothing when the user cancelled.
  virtual std::optional<std::wstring> Choose(Platform::HWND owner, const std::wstring& title) = 0;
};

// Installs the chooser (null removes it) and returns the previous one. The
// chooser must outlive its installation. UI thread only.
FolderChooser* SetFolderChooser(FolderChooser* chooser) noexcept;

// The chosen folder; nothing when cancelled, when no chooser is installed or
// when the path does not fit the shell's buffer.
std::optional<std::wstring> BrowseForFolder(Platform::HWND owner, const std::wstring& title);

}  // namespace OrvaInstaller
