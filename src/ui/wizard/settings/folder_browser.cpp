#include "ui/wizard/settings/folder_browser.h"

namespace OrvaInstaller {

namespace {

// MAX_PATH with its terminating NUL.
constexpr std::size_t kShellPathBuffer = 260;

FolderChooser* installedChooser = nullptr;

}  // namespace

FolderChooser* SetFolderChooser(FolderChooser* chooser) noexcept {
  FolderChooser* previous = installedChooser;
  installedChooser = chooser;
  return previous;
}

std::optional<std::wstring> BrowseForFolder(Platform::HWND owner, const std::wstring& title) {
  if (!installedChooser) return std::nullopt;
  std::optional<std::wstring> chosen = installedChooser->Choose(owner, title);
  // The shell cannot return a path longer than its buffer.
  if (chosen && (chosen->empty() || chosen->size() >= kShellPathBuffer)) return std::nullopt;
  return chosen;
}

}  // namespace OrvaInstaller
