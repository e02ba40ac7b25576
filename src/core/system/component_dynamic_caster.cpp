/*
 * Keeps a map from type names to interface pointers, which registration fills and lookup reads.
 */
#include "core/system/component_dynamic_caster.h"

#include <string_view>

namespace Common {

void* DynamicCasterImpl::FindInterface(const char* typeName) const {
  if (!typeName)
    return nullptr;
  // The map's transparent comparison lets the view be searched without building a std::string.
  const auto found = interfaces_.find(std::string_view(typeName));
  return found == interfaces_.end() ? nullptr : found->second;
}

void DynamicCasterImpl::RegisterInterface(const char* typeName, void* pointer) {
  if (!typeName || !pointer)
    return;
  interfaces_.insert_or_assign(std::string(typeName), pointer);
}

}  // namespace Common
