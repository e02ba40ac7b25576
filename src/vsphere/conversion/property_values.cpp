/*
 * Converts untyped property values into plain optionals, empty when the value is not of the
 * expected type.
 */
#include "vsphere/conversion/property_values.h"

#include "soapH.h"
#include "vsphere/conversion/inventory/view_values.h"

namespace VirtualWareRaw {

std::optional<ManagedObjectReference> ReferenceOf(const xsd__anyType* value) {
  const auto* reference = detail::ValueAs<ns1__ManagedObjectReference>(value);
  if (reference == nullptr) return std::nullopt;
  return ManagedObjectReference(reference->type, reference->__item);
}

std::optional<std::vector<std::string>> TextsOf(const xsd__anyType* value) {
  const auto* texts = detail::ValueAs<ns1__ArrayOfString>(value);
  // An empty array is still a value: it gives an empty vector, not an empty optional.
  if (texts == nullptr) return std::nullopt;
  return texts->string;
}

}  // namespace VirtualWareRaw
