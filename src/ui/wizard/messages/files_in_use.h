#pragma once
#include <string>
#include <vector>

#include "core/message_keys.h"

// What the files-in-use question of an MSI run is decided by: the agent's
// own processes that are never reported, explorer.exe, which gets a question
// of its own, and a list that names nothing.
namespace OrvaInstaller {

struct IgnoredFileUser {
  std::wstring processName;
  Common::MessageKey displayName;
  std::wstring serviceName;
};

// The agent's own processes whose use of files is never reported.
const std::vector<IgnoredFileUser>& IgnoredFileUsers();

// Whether the list names an ignored process (exact, case-sensitive part of
// the text).
bool NamesIgnoredFileUser(const std::wstring& processes);
// Whether the list names "explorer.exe" in any letter case.
bool FindExplorerLine(const std::wstring& processes);
// Removes leading and trailing blanks, CR, LF and TAB.
void TrimInPlace(std::wstring& text);

// The texts of the two questions; `processes` is plain text, escaped here.
std::wstring MakeExplorerQuestionText();
std::wstring MakeFilesInUseQuestionText(const std::wstring& trimmedProcesses);

}  // namespace OrvaInstaller
