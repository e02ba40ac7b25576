/*
 * Collects attribute definitions from a server's schema and tells how an attribute's values are
 * typed. Add stores each definition under its OID and all its names, in lower case; Find folds its
 * argument the same way and climbs to superior types until one states a syntax. Superiors are
 * resolved only in Find, so definitions may be added in any order.
 */
#include "discovery/ldap/ldap_schema.h"

#include <ldap_schema.h>

#include <algorithm>
#include <memory>

namespace DedIzeriz::Detail {
namespace {

// Folds ASCII letters only, so the result does not depend on the locale.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return text;
}

ValueSyntax SyntaxOf(const std::string& oid) {
  if (oid == "1.3.6.1.4.1.1466.115.121.1.7") return ValueSyntax::Boolean;
  if (oid == "1.3.6.1.4.1.1466.115.121.1.27") return ValueSyntax::Integer;
  // Octet string, binary, certificate, JPEG, fax.
  if (oid == "1.3.6.1.4.1.1466.115.121.1.40" || oid == "1.3.6.1.4.1.1466.115.121.1.5" ||
      oid == "1.3.6.1.4.1.1466.115.121.1.8" || oid == "1.3.6.1.4.1.1466.115.121.1.28" ||
      oid == "1.3.6.1.4.1.1466.115.121.1.23")
    return ValueSyntax::Octets;
  return ValueSyntax::Text;
}

// libldap allocates the parsed definition, and it has to be released with libldap's own function.
struct TypeDeleter {
  void operator()(LDAPAttributeType* type) const { ldap_attributetype_free(type); }
};

// Superior chains are short; the bound only stops a loop in a broken schema.
constexpr int kMaxSuperiors = 16;

}  // namespace

void AttributeTypes::Add(const char* definition) {
  int code = 0;
  const char* error = nullptr;
  std::unique_ptr<LDAPAttributeType, TypeDeleter> parsed(
      ldap_str2attributetype(definition, &code, &error, LDAP_SCHEMA_ALLOW_ALL));
  if (!parsed) return;
  Type type;
  if (parsed->at_syntax_oid != nullptr) type.syntaxOid = parsed->at_syntax_oid;
  // A superior may be given by name or by OID; either works as a key because types are stored
  // under both.
  if (parsed->at_sup_oid != nullptr) type.superior = Lower(parsed->at_sup_oid);
  // A later definition with the same OID or name replaces the earlier one.
  if (parsed->at_oid != nullptr) types_[Lower(parsed->at_oid)] = type;
  for (char** name = parsed->at_names; name != nullptr && *name != nullptr; ++name) types_[Lower(*name)] = type;
}

ValueSyntax AttributeTypes::Find(const std::string& name) const {
  auto found = types_.find(Lower(name));
  for (int depth = 0; depth < kMaxSuperiors && found != types_.end(); ++depth) {
    // The nearest stated syntax wins: a type with no syntax of its own and the superior "name"
    // gets the syntax stored for "name". With no superior found, the loop ends and the answer is
    // Text.
    if (!found->second.syntaxOid.empty()) return SyntaxOf(found->second.syntaxOid);
    found = types_.find(found->second.superior);
  }
  return ValueSyntax::Text;
}

}  // namespace DedIzeriz::Detail
