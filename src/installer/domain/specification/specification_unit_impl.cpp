/*
 * Stores a unit's properties in a map, each entry holding a value and a list of attribute words.
 * The value and attribute getters go through Find, which raises for a missing name, while the
 * setters create the entry.
 */
#include "installer/domain/specification/specification_unit_impl.h"

#include "installer/domain/specification/specification_errors.h"

namespace EnterpriseInstaller {

std::vector<std::string> SpecificationUnitImpl::GetPropertyNames() const {
  std::vector<std::string> names;
  names.reserve(properties_.size());
  for (const auto& entry : properties_) names.push_back(entry.first);
  return names;
}

bool SpecificationUnitImpl::HasProperty(const std::string& name) const { return properties_.contains(name); }

std::wstring SpecificationUnitImpl::GetProperty(const std::string& name) const { return Find(name).value; }

void SpecificationUnitImpl::SetProperty(const std::string& name, const std::wstring& value) {
  // operator[] creates a missing entry; for an existing one only the value changes and the
  // attributes stay. The setter below does the same the other way round.
  properties_[name].value = value;
}

std::vector<std::wstring> SpecificationUnitImpl::GetPropertyAttributes(const std::string& name) const {
  return Find(name).attributes;
}

void SpecificationUnitImpl::SetPropertyAttributes(const std::string& name,
                                                  const std::vector<std::wstring>& attributes) {
  properties_[name].attributes = attributes;
}

// The reference points into the map; both callers return a copy of the member they need.
const SpecificationUnitImpl::Property& SpecificationUnitImpl::Find(const std::string& name) const {
  auto it = properties_.find(name);
  if (it == properties_.end()) throw MakePropertyNotFoundError(COMMON_ERROR_LOCATION, name);
  return it->second;
}

}  // namespace EnterpriseInstaller
