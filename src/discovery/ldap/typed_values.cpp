/*
 * Gives each attribute value, sent as a string, its VARIANT type code from the attribute's syntax,
 * then lets the number of values decide the type of the whole.
 */
#include "discovery/ldap/typed_values.h"

#include <charconv>
#include <limits>

namespace DedIzeriz::Detail {

std::uint16_t TypeOfValue(ValueSyntax syntax, const std::string& value) {
  switch (syntax) {
    case ValueSyntax::Boolean: return VtBool;
    case ValueSyntax::Octets: return VtArray | VtUi1;
    case ValueSyntax::Integer: {
      std::int64_t number = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
      // The whole text must be one number: "12a" stops early and a number beyond 64 bits is out of
      // range, so both, like an empty value, stay strings.
      if (error != std::errc() || end != value.data() + value.size()) return VtBstr;
      const bool fits32 =
          number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max();
      return fits32 ? VtI4 : VtI8;
    }
    case ValueSyntax::Text: break;
  }
  return VtBstr;
}

TypedValues TypeValues(ValueSyntax syntax, std::vector<std::string> values) {
  TypedValues typed;
  for (const std::string& value : values) typed.elementTypes.push_back(TypeOfValue(syntax, value));
  if (values.size() == 1)
    typed.type = typed.elementTypes.front();
  else if (values.size() > 1)
    typed.type = VtArray | VtVariant;
  // Moved last, because the loop and the size tests still read it.
  typed.values = std::move(values);
  return typed;
}

}  // namespace DedIzeriz::Detail
