/*
 * Builds WQL condition text: a comparison checks the property name and quotes the value as a
 * literal, and the results can be joined with AND or OR.
 */
#include "core/system/wmi_condition.h"

#include "core/i18n/catalog.h"
#include "core/error/error.h"
#include "core/message_keys.h"
#include "core/system/wmi.h"
#include "platform/system/ascii_text.h"

namespace Windows {
namespace {

bool IsPlainName(const std::wstring& name) {
  if (name.empty() || (name[0] >= L'0' && name[0] <= L'9')) return false;
  for (wchar_t c : name) {
    bool ok = Platform::IsAsciiLetter(c) || (c >= L'0' && c <= L'9') || c == L'_';
    if (!ok) return false;
  }
  return true;
}

// The property goes into the query unescaped, so a name such as "Drive Letter" is refused for its
// space; the value is escaped instead.
std::wstring Compare(const std::wstring& property, const wchar_t* op, const std::wstring& value) {
  if (!IsPlainName(property)) {
    throw Common::Error(COMMON_ERROR_LOCATION, kWmiSelectFailed,
                        Common::GetLocalizedString(Common::Msg::WmiExecQueryFailed));
  }
  return property + op + QuoteWqlLiteral(value);
}

}  // namespace

std::wstring QuoteWqlLiteral(const std::wstring& value) {
  std::wstring quoted = L"'";
  for (wchar_t c : value) {
    if (c == L'\\' || c == L'\'' || c == L'"') quoted += L'\\';
    quoted += c;
  }
  quoted += L'\'';
  return quoted;
}

std::wstring WqlEquals(const std::wstring& property, const std::wstring& value) {
  return Compare(property, L" = ", value);
}

std::wstring WqlNotEquals(const std::wstring& property, const std::wstring& value) {
  return Compare(property, L" <> ", value);
}

std::wstring WqlAnd(const std::wstring& left, const std::wstring& right) {
  // The parentheses keep each side whole, since AND binds tighter than OR: "a OR b" joined with
  // "c" gives "(a OR b) AND (c)".
  return L"(" + left + L") AND (" + right + L")";
}

std::wstring WqlOr(const std::wstring& left, const std::wstring& right) {
  return L"(" + left + L") OR (" + right + L")";
}

}  // namespace Windows
