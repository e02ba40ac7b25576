/*
 * Finds links in a single scan: at each possible word start it tries the known prefixes, extends a
 * match to the next delimiter, trims closing punctuation and resumes after the link.
 */
#include "platform/linux/window/controls/url_detect.h"

#include <algorithm>
#include <array>
#include <cwctype>

namespace Platform::RichText {

namespace {

// Must be lower case, since StartsWithNoCase folds only the text. No entry begins another, so at
// most one matches.
constexpr std::array<std::wstring_view, 6> kPrefixes = {L"http://", L"https://", L"ftp://", L"file://", L"mailto:",
                                                        L"www."};

bool EndsUrl(wchar_t c) {
  return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'<' || c == L'>' || c == L'"' ||
         c == 0x00A0 || c == 0x3000;
}

bool IsClosingPunctuation(wchar_t c) {
  return c == L'.' || c == L',' || c == L';' || c == L':' || c == L'!' || c == L'?' || c == L')' || c == L'\'' ||
         c == L']';
}

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::towlower(static_cast<wint_t>(text[i])) != static_cast<wint_t>(prefix[i])) return false;
  }
  return true;
}

}  // namespace

std::vector<TextRange> DetectUrls(std::wstring_view text) {
  std::vector<TextRange> links;
  std::size_t i = 0;
  while (i < text.size()) {
    bool wordStart = i == 0 || EndsUrl(text[i - 1]) || text[i - 1] == L'(';
    std::size_t prefix = 0;
    if (wordStart) {
      for (std::wstring_view p : kPrefixes) {
        if (StartsWithNoCase(text.substr(i), p)) prefix = p.size();
      }
    }
    if (prefix == 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !EndsUrl(text[end])) ++end;
    while (end > i + prefix && IsClosingPunctuation(text[end - 1])) --end;
    if (end > i + prefix) links.push_back({i, end});
    i = std::max(end, i + 1);
  }
  return links;
}

}  // namespace Platform::RichText
