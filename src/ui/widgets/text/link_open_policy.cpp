/*
 * Decides by comparing text alone. A web link passes on its scheme and a scan of its characters; a
 * file link passes when the rest of it equals the log folder, once both have lost their trailing
 * separators. Nothing is decoded or normalised.
 */
#include "ui/widgets/text/link_open_policy.h"

#include <cwctype>
#include <string_view>

namespace WTLWidgets {

namespace {

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::towlower(text[i]) != std::towlower(prefix[i])) return false;
  }
  return true;
}

std::wstring_view WithoutTrailingSeparators(std::wstring_view path) {
  while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.remove_suffix(1);
  return path;
}

}  // namespace

bool IsLinkAllowedToOpen(const std::wstring& link, const std::wstring& logFolder) {
  std::wstring_view view = link;
  if (StartsWithNoCase(view, L"http://") || StartsWithNoCase(view, L"https://")) {
    // A web address with a control character or a blank is no plain address.
    for (wchar_t c : view) {
      if (c < 0x21 || c == 0x7F) return false;
    }
    return true;
  }
  constexpr std::wstring_view kFile = L"file://";
  if (!StartsWithNoCase(view, kFile) || logFolder.empty()) return false;
  std::wstring_view path = WithoutTrailingSeparators(view.substr(kFile.size()));
  std::wstring_view folder = WithoutTrailingSeparators(logFolder);
  // Equal lengths turn the prefix test below into a whole match, so "/logs/a.txt" fails against
  // "/logs".
  if (path.size() != folder.size()) return false;
  // Windows paths match without case.
  return StartsWithNoCase(path, folder);
}

}  // namespace WTLWidgets
