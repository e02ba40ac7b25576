/*
 * Prepares text for LDAP search filters. EscapeLdapFilterValue works on a single value before it
 * is placed in a filter, while ExpandShortObjectCategories rewrites a finished filter; escaping a
 * whole filter would destroy its parentheses.
 */
#include "discovery/ldap/ldap_filter.h"

#include "discovery/ldap/search_filter.h"

namespace DedIzeriz {
namespace {

constexpr wchar_t kHexDigits[] = L"0123456789ABCDEF";

bool IsFilterSpecial(wchar_t c) { return c == L'\0' || c == L'*' || c == L'(' || c == L')' || c == L'\\'; }

wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// Folds only the text, so lowerWord must already be lower case. The position must not exceed the
// text's size, or the subtraction wraps.
bool MatchesAt(const std::wstring& text, std::size_t at, const std::wstring& lowerWord) {
  if (text.size() - at < lowerWord.size()) return false;
  for (std::size_t i = 0; i < lowerWord.size(); ++i)
    if (AsciiLower(text[at + i]) != lowerWord[i]) return false;
  return true;
}

}  // namespace

std::wstring EscapeLdapFilterValue(const std::wstring& value) {
  std::wstring escaped;
  escaped.reserve(value.size());
  for (wchar_t c : value) {
    if (!IsFilterSpecial(c)) {
      escaped += c;
      continue;
    }
    escaped += L'\\';
    // Two digits are enough because the special characters all lie below 0x80: "*" is 0x2A and
    // becomes "\2A".
    escaped += kHexDigits[(c >> 4) & 0xF];
    escaped += kHexDigits[c & 0xF];
  }
  return escaped;
}

namespace Detail {

// Turns "(&(objectCategory=person)(cn=a))" into "(&(objectClass=person)(cn=a))".
std::wstring ExpandShortObjectCategories(const std::wstring& filter) {
  static const std::wstring kItem = L"(objectcategory=";
  std::wstring result;
  std::size_t copied = 0;
  for (std::size_t at = 0; at < filter.size(); ++at) {
    if (filter[at] != L'(' || !MatchesAt(filter, at, kItem)) continue;
    const std::size_t valueStart = at + kItem.size();
    const std::size_t end = filter.find(L')', valueStart);
    // An item without a closing parenthesis ends the scan; the rest is copied unchanged after the
    // loop.
    if (end == std::wstring::npos) break;
    const std::wstring value = filter.substr(valueStart, end - valueStart);
    // A DN, a presence test or a substring stays as it is.
    if (value.empty() || value.find_first_of(L"=*") != std::wstring::npos) continue;
    result.append(filter, copied, at - copied);
    result += L"(objectClass=" + value + L")";
    // Everything before this index is already in the result; the loop goes on after the closing
    // parenthesis.
    copied = end + 1;
    at = end;
  }
  result.append(filter, copied, std::wstring::npos);
  return result;
}

}  // namespace Detail
}  // namespace DedIzeriz
