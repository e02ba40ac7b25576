#pragma once
#include <optional>
#include <string>
#include <vector>

#include "ui/wizard/settings/folder_browser.h"

namespace SettingsTest {

// Answers the folder browser with the next scripted folder (nothing: the
// user cancelled) and records the titles it was opened with.
class ScriptedFolderChooser : public OrvaInstaller::FolderChooser {
 public:
  ScriptedFolderChooser() { previous_ = OrvaInstaller::SetFolderChooser(this); }
  ~ScriptedFolderChooser() override { OrvaInstaller::SetFolderChooser(previous_); }
  std::optional<std::wstring> Choose(Platform::HWND, const std::wstring& title) override {
    titles.push_back(title);
    return answer;
  }
  std::optional<std::wstring> answer;
  std::vector<std::wstring> titles;

 private:
  OrvaInstaller::FolderChooser* previous_ = nullptr;
};

}  // namespace SettingsTest
