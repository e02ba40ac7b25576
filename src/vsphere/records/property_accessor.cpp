/*
 * Indexes a property list by name once, so that each lookup is a map search; the map borrows the
 * value pointers.
 */
#include "vsphere/records/property_accessor.h"

#include "core/error/safe_assert.h"

namespace VirtualWareRaw {

StaticVixAccessor::StaticVixAccessor(const std::vector<ns1__DynamicProperty*>& properties) {
  for (const ns1__DynamicProperty* property : properties) {
    if (property == nullptr) continue;
    xsd__anyType* val = property->val;
    SAFE_ASSERT(val);
    // An existing entry is left alone, so a later property of the same name changes nothing, even
    // when the first value was null.
    values_.emplace(property->name, val);
  }
}

xsd__anyType* StaticVixAccessor::GetProperty(const std::string& name) {
  const auto found = values_.find(name);
  return found == values_.end() ? nullptr : found->second;
}

std::unique_ptr<VixPropertyAccessor> CreateStaticVixAccessor(const std::vector<ns1__DynamicProperty*>& properties) {
  return std::make_unique<StaticVixAccessor>(properties);
}

}  // namespace VirtualWareRaw
