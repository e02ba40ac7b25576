/*
 * Joins and splits path text without touching the disk or normalising anything beyond the
 * separators.
 */
#include "installer/domain/text/installer_paths.h"

#include <vector>

#include "core/strings/token_split.h"

namespace EnterpriseInstaller {
namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

}  // namespace

std::wstring CombinePath(const std::wstring& folder, const std::wstring& name) {
  if (!folder.empty() && !name.empty() && !IsSeparator(folder.back())) return folder + L"\\" + name;
  return folder + name;
}

std::wstring GetParentPath(const std::wstring& path) {
  std::vector<std::wstring> parts;
  Core::SplitByDelimiters(path, {L"/", L"\\"}, parts);
  std::wstring result;
  // Stops one short of the last part, so a single part such as "setup.exe" gives an empty parent.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (i != 0) result += L'\\';
    result += parts[i];
  }
  return result;
}

std::wstring GetFileName(const std::wstring& path) {
  std::wstring rest = path;
  while (!rest.empty()) {
    std::size_t at = rest.find_last_of(L"/\\");
    if (at == std::wstring::npos) return rest;
    // Text follows the last separator, so it is the name. Otherwise the separator ends the path
    // and is dropped: "a\b\" becomes "a\b" and the next pass returns "b".
    if (at + 1 < rest.size()) return rest.substr(at + 1);
    rest.pop_back();
  }
  return rest;
}

std::wstring GetFileExtension(const std::wstring& path) {
  std::size_t at = path.rfind(L'.');
  if (at == std::wstring::npos || at + 1 == path.size()) return std::wstring();
  return path.substr(at + 1);
}

}  // namespace EnterpriseInstaller
