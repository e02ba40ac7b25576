#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "discovery/ldap/ldap_schema.h"

// Attribute values typed as Windows' directory interface types them
// (VARIANT type codes), so the getters accept and refuse the same values and
// name the same type codes in their errors.
namespace DedIzeriz::Detail {

enum VariantType : std::uint16_t {
  VtEmpty = 0,
  VtI4 = 3,
  VtBstr = 8,
  VtBool = 11,
  VtVariant = 12,
  VtUi1 = 17,
  VtI8 = 20,
  VtArray = 0x2000,
};

struct TypedValues {
  // One value's own type; VtArray | VtVariant for several; VtEmpty for none.
  std::uint16_t type = VtEmpty;
  std::vector<std::uint16_t> elementTypes;
  std::vector<std::string> values;  // as the server sent them
};

// Integers that fit 32 bits are VtI4, other 64-bit ones VtI8 (the server's
// integer syntax has no width); octet strings are VtArray | VtUi1.
std::uint16_t TypeOfValue(ValueSyntax syntax, const std::string& value);
TypedValues TypeValues(ValueSyntax syntax, std::vector<std::string> values);

}  // namespace DedIzeriz::Detail
