/*
 * Collects conditions on a unit's properties in five lists and tests units against them. The Add
 * methods only append, so a name may occur several times and in several lists, and each entry
 * counts. Accept returns at the first condition that does not hold.
 */
#include "installer/domain/filters/property_filter.h"

#include <algorithm>

#include "core/strings/token_escaped_list.h"

namespace EnterpriseInstaller {

void PropertyFilter::AddPresent(const std::string& name) { present_.push_back(name); }

void PropertyFilter::AddAbsent(const std::string& name) { absent_.push_back(name); }

void PropertyFilter::AddEqual(const std::string& name, const std::wstring& value) {
  equal_.emplace_back(name, value);
}

void PropertyFilter::AddNotEqual(const std::string& name, const std::wstring& value) {
  notEqual_.emplace_back(name, value);
}

void PropertyFilter::AddListContains(const std::string& name, const std::wstring& value) {
  listContains_.emplace_back(name, value);
}

bool PropertyFilter::Accept(const SpecificationUnitPtr& unit) const {
  for (const auto& name : present_) {
    if (!unit->HasProperty(name)) return false;
  }
  for (const auto& name : absent_) {
    if (unit->HasProperty(name)) return false;
  }
  for (const auto& [name, value] : equal_) {
    // A missing property fails here even when the wanted value is empty, and GetProperty is asked
    // only for a property that exists.
    if (!unit->HasProperty(name) || unit->GetProperty(name) != value) return false;
  }
  for (const auto& [name, value] : notEqual_) {
    if (unit->HasProperty(name) && unit->GetProperty(name) == value) return false;
  }
  for (const auto& [name, value] : listContains_) {
    if (!unit->HasProperty(name)) return false;
    const std::vector<std::wstring> items = Core::SplitEscapedList(unit->GetProperty(name));
    // Only a whole item matches: in a property "ab;c" the value "c" is found, but "a" is not.
    if (std::find(items.begin(), items.end(), value) == items.end()) return false;
  }
  return true;
}

}  // namespace EnterpriseInstaller
