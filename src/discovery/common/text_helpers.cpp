/*
 * Helpers for comparing, checking and cutting up short texts such as DNS names. Comparisons that
 * ignore case upper-case copies of both sides through ToUpper, so they can raise its error. The
 * DNS helpers take the first dot as the border between host and domain.
 */
#include "discovery/common/text_helpers.h"

#include "core/error/error.h"
#include "core/strings/string_utils.h"

namespace DedIzeriz {

std::wstring ToUpper(const std::wstring& text) {
  std::wstring upper = text;
  if (!Common::ToUpper(upper))
    throw Common::Error(COMMON_ERROR_LOCATION, kApplicationError,
                        L"An error has occurred while backing up the application.");
  return upper;
}

bool EqualsIgnoreCase(const std::wstring& a, const std::wstring& b) { return ToUpper(a) == ToUpper(b); }

bool StartsWithIgnoreCase(const std::wstring& text, const std::wstring& prefix) {
  if (prefix.size() > text.size()) return false;
  // Takes prefix.size() characters of the upper-cased text, so it relies on the mapping keeping
  // the length.
  return ToUpper(text).compare(0, prefix.size(), ToUpper(prefix)) == 0;
}

bool IsDecimalInteger(const std::wstring& text) {
  // Accepts -12 but rejects a lone + and an empty text. The number of digits is not limited, so an
  // accepted text may still overflow an integer type.
  const std::size_t start = !text.empty() && (text[0] == L'+' || text[0] == L'-') ? 1 : 0;
  if (start == text.size()) return false;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
  }
  return true;
}

std::wstring SubstringFrom(const std::wstring& text, std::size_t index) {
  return index < text.size() ? text.substr(index) : std::wstring();
}

std::wstring AppendDomainSuffix(const std::wstring& name, const std::wstring& domain) {
  // Also guards the read of domain[0] below.
  if (domain.empty()) return name;
  return domain[0] == L'.' ? name + domain : name + L"." + domain;
}

std::pair<std::wstring, std::wstring> SplitAtFirstDot(const std::wstring& dnsName) {
  const std::size_t dot = dnsName.find(L'.');
  if (dot == std::wstring::npos) return {dnsName, L""};
  // a.b.c gives a and b.c. A name ending in its only dot gives an empty domain, just like a name
  // without a dot.
  return {dnsName.substr(0, dot), dnsName.substr(dot + 1)};
}

std::wstring GetDomainPart(const std::wstring& dnsName) { return SplitAtFirstDot(dnsName).second; }

}  // namespace DedIzeriz
