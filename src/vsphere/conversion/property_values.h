#pragma once

// Property values read as plain values: an object reference as a reference
// record, an array of texts as texts. None when the value is absent or of
// another type.

#include <optional>
#include <string>
#include <vector>

#include "vsphere/records/managed_object_reference.h"

class xsd__anyType;

namespace VirtualWareRaw {

std::optional<ManagedObjectReference> ReferenceOf(const xsd__anyType* value);
std::optional<std::vector<std::string>> TextsOf(const xsd__anyType* value);

}  // namespace VirtualWareRaw
