#pragma once

// A reply's value taken as the schema type it must have: by its exact SOAP
// type, else by a checked cast; null when absent or of another type.

#include "soapH.h"

namespace VirtualWareRaw::detail {

template <class T>
const T* ValueAs(const xsd__anyType* value) {
  if (value == nullptr) return nullptr;
  if (value->soap_type() == T().soap_type()) return static_cast<const T*>(value);
  return dynamic_cast<const T*>(value);
}

}  // namespace VirtualWareRaw::detail
