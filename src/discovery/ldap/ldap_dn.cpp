/*
 * Turns LDAP name text into values and back. libldap does the parsing, and the code here narrows
 * what it accepts to RDNs with one attribute from a fixed table and a non-empty string value. Text
 * passes the "= " check first, then ParseText, and FromRdn makes each element from the parsed
 * tree. Rendering goes the other way: it escapes the value and writes the table's name, so the
 * case of the original type name is not kept.
 */
#include "discovery/ldap/ldap_dn.h"

#include <ldap.h>

#include <memory>

#include "core/error/error.h"
#include "core/strings/text_conversion.h"
#include "discovery/common/text_helpers.h"

namespace DedIzeriz {
namespace {

// The index is the id, so the order must match RdnAttributeType in the header. The names are upper
// case because FindRdnAttrId compares them with upper-cased input.
constexpr const wchar_t* kRdnAttributeNames[] = {L"DC", L"CN", L"OU", L"O", L"STREET", L"L", L"ST", L"C", L"UID"};
constexpr std::int32_t kRdnAttributeCount = sizeof kRdnAttributeNames / sizeof kRdnAttributeNames[0];

[[noreturn]] void RaiseInvalid() {
  throw Common::Error(COMMON_ERROR_LOCATION, kInvalidLdapString, L"An invalid syntax of the LDAP string.");
}

const wchar_t* GetRdnAttrName(std::int32_t id) {
  if (id < 0 || id >= kRdnAttributeCount)
    throw Common::Error(COMMON_ERROR_LOCATION, kApplicationError,
                        L"An error has occurred while backing up the application.");
  return kRdnAttributeNames[id];
}

std::int32_t FindRdnAttrId(const std::wstring& name) {
  const std::wstring upper = ToUpper(name);
  for (std::int32_t id = 0; id < kRdnAttributeCount; ++id)
    if (upper == kRdnAttributeNames[id]) return id;
  RaiseInvalid();
}

// "= " marks a value that starts with an unescaped blank, which the older DN
// forms would silently drop; only a backslash before "=" or the very start
// of the text excuse it.
void CheckEqualsSpace(const std::wstring& text) {
  for (std::size_t at = text.find(L"= "); at != std::wstring::npos; at = text.find(L"= ", at + 1)) {
    if (at != 0 && text[at - 1] != L'\\') RaiseInvalid();
  }
}

// LDAPDN is a pointer to an array of LDAPRDN that ends with a null, so get()[i] is the i-th RDN of
// the text. Releasing the DN frees its RDNs too, so they must not be used after the holder is
// gone.
struct DnDeleter {
  void operator()(LDAPDN dn) const { ldap_dnfree(dn); }
};
using DnHolder = std::unique_ptr<LDAPRDN, DnDeleter>;

DnHolder ParseText(const std::wstring& text) {
  const std::string utf8 = Common::WideToUtf8String(text);
  LDAPDN dn = nullptr;
  if (ldap_str2dn(utf8.c_str(), &dn, LDAP_DN_FORMAT_LDAP) != LDAP_SUCCESS) RaiseInvalid();
  return DnHolder(dn);
}

std::wstring FromBerval(const berval& value) {
  std::wstring text;
  Common::Utf8ToWide(text, value.bv_val, static_cast<std::ptrdiff_t>(value.bv_len));
  return text;
}

// One RDN of one attribute with a string value; multi-valued RDNs and values
// in the "#hex" form are not names of the discovered objects.
LdapRdnType FromRdn(LDAPRDN rdn) {
  // An RDN is a null-terminated array of attribute/value pairs. A second pair, as in "CN=a+OU=b",
  // makes rdn[1] non-null and is refused.
  if (rdn == nullptr || rdn[0] == nullptr || rdn[1] != nullptr) RaiseInvalid();
  const LDAPAVA& ava = *rdn[0];
  if (ava.la_flags & LDAP_AVA_BINARY) RaiseInvalid();
  return LdapRdnType(FindRdnAttrId(FromBerval(ava.la_attr)), FromBerval(ava.la_value));
}

bool NeedsEscape(const std::wstring& value, std::size_t at) {
  const wchar_t c = value[at];
  switch (c) {
    case L'"':
    case L'+':
    case L',':
    case L';':
    case L'<':
    case L'>':
    case L'\\':
    case L'=': return true;
    case L'#': return at == 0;
    case L' ': return at == 0 || at + 1 == value.size();
    default: return false;
  }
}

std::wstring EscapeRdnValue(const std::wstring& value) {
  std::wstring escaped;
  for (std::size_t at = 0; at < value.size(); ++at) {
    // A zero character has no backslash form of its own and is written as the hex pair "\00".
    if (value[at] == L'\0') {
      escaped += L"\\00";
      continue;
    }
    if (NeedsEscape(value, at)) escaped += L'\\';
    escaped += value[at];
  }
  return escaped;
}

}  // namespace

LdapRdnType::LdapRdnType(std::int32_t attributeType, std::wstring value)
    : attributeType_(attributeType), value_(std::move(value)) {
  // Called only for its range check, which raises for an id outside the table.
  GetRdnAttrName(attributeType_);
  if (value_.empty()) RaiseInvalid();
}

LdapRdnType::LdapRdnType(const std::wstring& escaped) : attributeType_(0) {
  const std::size_t equals = escaped.find(L'=');
  if (equals == std::wstring::npos) RaiseInvalid();
  // Only the check matters here; the id itself comes from FromRdn below. The name is compared
  // untrimmed, so "CN =a" is refused whatever libldap would accept.
  FindRdnAttrId(escaped.substr(0, equals));
  CheckEqualsSpace(escaped);
  const DnHolder dn = ParseText(escaped);
  if (dn == nullptr || dn.get()[0] == nullptr || dn.get()[1] != nullptr) RaiseInvalid();
  *this = FromRdn(dn.get()[0]);
}

std::wstring LdapRdnType::GetString() const {
  return std::wstring(GetRdnAttrName(attributeType_)) + L"=" + EscapeRdnValue(value_);
}

LdapDnType::LdapDnType(const std::wstring& text) {
  CheckEqualsSpace(text);
  const DnHolder dn = ParseText(text);
  // libldap gives a null DN for an empty text, which leaves an empty element list and is not an
  // error.
  if (dn == nullptr) return;
  std::size_t count = 0;
  while (dn.get()[count] != nullptr) ++count;
  std::vector<LdapRdnType> elements;
  elements.reserve(count);
  // Walks backwards to store the root first: "CN=a,OU=b,DC=c" becomes DC=c, OU=b, CN=a. The test
  // precedes the decrement, so the unsigned index does not wrap.
  for (std::size_t i = count; i-- > 0;) elements.push_back(FromRdn(dn.get()[i]));
  elements_ = std::move(elements);
}

std::wstring LdapDnType::GetString() const {
  std::wstring text;
  for (auto element = elements_.rbegin(); element != elements_.rend(); ++element) {
    // An element's text holds at least a name and "=", so an empty text means that no element has
    // been written yet.
    if (!text.empty()) text += L',';
    text += element->GetString();
  }
  return text;
}

std::wstring GetDnLeafValue(const std::wstring& dn) {
  const LdapDnType parsed(dn);
  return parsed.GetElements().empty() ? std::wstring() : parsed.GetElements().back().GetValue();
}

std::vector<LdapDnType> ParseDnList(const std::vector<std::wstring>& dns) {
  std::vector<LdapDnType> parsed;
  parsed.reserve(dns.size());
  for (const std::wstring& dn : dns) parsed.emplace_back(dn);
  return parsed;
}

}  // namespace DedIzeriz
