#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Distinguished names as values. An RDN keeps its value unescaped; a DN keeps
// its RDNs root first (the last RDN of the text is the first element, the
// leaf is the last). Texts are parsed by the LDAP string rules (RFC 4514,
// with the older forms libldap accepts) and rendered in LDAP order with
// RFC 4514 escaping.
namespace DedIzeriz {

inline constexpr std::uint32_t kInvalidLdapString = 0x15D0075;

// The attribute types an RDN may have, by id; the names are their text in DNs.
enum RdnAttributeType : std::int32_t {
  RdnDc = 0,
  RdnCn = 1,
  RdnOu = 2,
  RdnO = 3,
  RdnStreet = 4,
  RdnL = 5,
  RdnSt = 6,
  RdnC = 7,
  RdnUid = 8,
};

class LdapRdnType {
 public:
  // Raises 0x15D0002 for a type outside the table and 0x15D0075 for an empty value.
  LdapRdnType(std::int32_t attributeType, std::wstring value);
  // From escaped text ("CN=a\,b"); the type name is matched ignoring case.
  // Raises 0x15D0075 when the text is not one RDN of a known type with a
  // value, and for "= " as LdapDnType does.
  explicit LdapRdnType(const std::wstring& escaped);

  std::int32_t GetAttributeType() const { return attributeType_; }
  const std::wstring& GetValue() const { return value_; }
  // The type's name from the table, "=", and the escaped value.
  std::wstring GetString() const;

  friend bool operator==(const LdapRdnType&, const LdapRdnType&) = default;

 private:
  std::int32_t attributeType_;
  std::wstring value_;
};

class LdapDnType {
 public:
  LdapDnType() = default;
  explicit LdapDnType(std::vector<LdapRdnType> elements) : elements_(std::move(elements)) {}
  // Raises 0x15D0075 for a text that is not a DN of known RDN types (see
  // LdapRdnType), and for "= " (an equals sign then a space) anywhere but at
  // the start or after a backslash.
  explicit LdapDnType(const std::wstring& text);

  // Root first, leaf last.
  const std::vector<LdapRdnType>& GetElements() const { return elements_; }
  std::vector<LdapRdnType>& GetElements() { return elements_; }
  // The DN in LDAP order (leaf first), values escaped.
  std::wstring GetString() const;

  friend bool operator==(const LdapDnType&, const LdapDnType&) = default;

 private:
  std::vector<LdapRdnType> elements_;
};

// The unescaped value of the DN's leaf RDN; empty for an empty DN. Raises as
// LdapDnType does.
std::wstring GetDnLeafValue(const std::wstring& dn);

// The DNs parsed in order; the first that does not parse raises its error.
std::vector<LdapDnType> ParseDnList(const std::vector<std::wstring>& dns);

}  // namespace DedIzeriz
