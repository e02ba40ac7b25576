#pragma once

// Property values of the views taken as the schema type they must have:
// by their exact SOAP type, else by a checked cast; null when absent or of
// another type. And the one conversion the shared ones lack: the fault
// tolerance type as the views receive it, as text or index.

#include <cstdint>
#include <string_view>

#include "soapH.h"

namespace VirtualWareRaw::detail {

template <class T>
const T* ValueAs(const xsd__anyType* value) {
  if (value == nullptr) return nullptr;
  if (value->soap_type() == T().soap_type()) return static_cast<const T*>(value);
  return dynamic_cast<const T*>(value);
}

// "recordReplay" (or its index 1) 2, "checkpointing" (2) 1, else 0.
std::int32_t OwnFaultToleranceType(std::string_view text);

}  // namespace VirtualWareRaw::detail
