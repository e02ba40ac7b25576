#pragma once
#include <map>
#include <string>

// What the client needs of the server's schema: how an attribute's values
// are typed (the variant type Windows' directory interface would give them).
namespace DedIzeriz::Detail {

enum class ValueSyntax { Text, Integer, Boolean, Octets };

class AttributeTypes {
 public:
  // One "attributeTypes" value of the subschema entry (RFC 4512); definitions
  // that do not parse are left out.
  void Add(const char* definition);
  // By name or OID, ignoring case; the syntax is inherited from superior
  // types. An unknown attribute is text.
  ValueSyntax Find(const std::string& name) const;

 private:
  struct Type {
    std::string syntaxOid;
    std::string superior;
  };
  std::map<std::string, Type> types_;
};

}  // namespace DedIzeriz::Detail
