/*
 * Sorts the process list of a files-in-use message and builds the texts of the questions about it.
 * The caller runs the tests on the untouched list first, then trims a copy of it and passes that
 * on to the question text. The functions keep no state but the constant table of ignored
 * processes.
 */
#include "ui/wizard/messages/files_in_use.h"

#include "core/i18n/catalog.h"
#include "ui/widgets/text/link_markup.h"

namespace OrvaInstaller {

// The table is built on the first call and lives until the program ends, so the returned reference
// may be kept.
const std::vector<IgnoredFileUser>& IgnoredFileUsers() {
  static const std::vector<IgnoredFileUser> users = {
      {L"catalog_browser", Common::Msg::CatalogServiceName, L"CatalogBrowser"},
  };
  return users;
}

bool NamesIgnoredFileUser(const std::wstring& processes) {
  for (const IgnoredFileUser& user : IgnoredFileUsers()) {
    if (processes.find(user.processName) != std::wstring::npos) return true;
  }
  return false;
}

bool FindExplorerLine(const std::wstring& processes) {
  // Lowers a copy, and only A to Z, so the result does not depend on the locale.
  std::wstring lowered = processes;
  for (wchar_t& c : lowered) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return lowered.find(L"explorer.exe") != std::wstring::npos;
}

void TrimInPlace(std::wstring& text) {
  constexpr wchar_t blanks[] = L" \r\n\t";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::wstring::npos) {
    text.clear();
    return;
  }
  // The tail goes first, while `first` still fits the text: "  a b \r\n" is cut at 5 to "  a b",
  // then loses 2 characters and leaves "a b".
  text.erase(text.find_last_not_of(blanks) + 1);
  text.erase(0, first);
}

std::wstring MakeExplorerQuestionText() {
  using Common::GetLocalizedString;
  namespace Msg = Common::Msg;
  return std::wstring(GetLocalizedString(Msg::DialogRestart)) + GetLocalizedString(Msg::MsiExplorerWillRestart) +
         L"\n\n" + GetLocalizedString(Msg::DialogRetry) + GetLocalizedString(Msg::MsiExplorerManualEnd) + L"\n\n" +
         GetLocalizedString(Msg::DialogCancel) + GetLocalizedString(Msg::MsiExplorerInstallationCanceled);
}

std::wstring MakeFilesInUseQuestionText(const std::wstring& trimmedProcesses) {
  return std::wstring(Common::GetLocalizedString(Common::Msg::MsiFilesInUseExplanation)) + L"\n\n" +
         WTLWidgets::EscapeLinkMarkup(trimmedProcesses);
}

}  // namespace OrvaInstaller
