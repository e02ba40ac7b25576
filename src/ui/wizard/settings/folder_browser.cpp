#include "ui/wizard/settings/folder_browser.h"

namespace OrvaInstaller {

namespace {

// MAX_PATH with its terminating NUL.
constexpr std::size_t kFolderBrowserPathBuffer = 260;

FolderChooser* installedFolderChooser = nullptr;

}  // namespace

FolderChooser* SetFolderChooser(FolderChooser* chooser) noexcept {
  FolderChooser* previous = installedFolderChooser;
  installedFolderChooser = chooser;
  return previous;
}

std::optional<std::wstring> BrowseForFolder(Platform::HWND owner, const std::wstring& title) {
  if (!installedFolderChooser) return std::nullopt;
  std::optional<std::wstring> chosen = installedFolderChooser->Choose(owner, title);
  // The shell cannot return a path longer than its buffer.
  if (chosen && (chosen->empty() || chosen->size() >= kFolderBrowserPathBuffer)) return std::nullopt;
  return chosen;
}

}  // namespace OrvaInstaller
