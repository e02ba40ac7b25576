/*
 * Keeps the units in a vector, which gives the listing order, and finds them by id through a map
 * from id to vector position. Add is the only method that changes either, and nothing is removed,
 * so a stored position stays valid.
 */
#include "installer/domain/specification/memory_specification.h"

#include "installer/domain/specification/specification_errors.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

SpecificationUnitPtr MemorySpecification::Find(const std::wstring& id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : units_[it->second];
}

std::vector<SpecificationUnitPtr> MemorySpecification::GetUnits(UnitFilterPtr filter) const {
  if (!filter) return units_;
  std::vector<SpecificationUnitPtr> accepted;
  for (const auto& unit : units_) {
    if (filter->Accept(unit)) accepted.push_back(unit);
  }
  return accepted;
}

SpecificationUnitPtr MemorySpecification::Get(const std::wstring& id) const {
  SpecificationUnitPtr unit = Find(id);
  if (!unit) throw MakeUnitNotFoundError(COMMON_ERROR_LOCATION, id);
  return unit;
}

bool MemorySpecification::HasUnits(UnitFilterPtr filter) const {
  if (!filter) return false;
  for (const auto& unit : units_) {
    if (filter->Accept(unit)) return true;
  }
  return false;
}

void MemorySpecification::Add(SpecificationUnitPtr unit) {
  if (!unit) throw MakeInternalError(COMMON_ERROR_LOCATION);
  // Raises before anything is stored when the unit has no id. The index keeps this text, so a
  // later change of the unit's "id" does not change where Find looks.
  const std::wstring id = unit->GetProperty("id");
  // The size before push_back is the position the unit is about to take: with two units stored,
  // the third gets 2. For a duplicate id emplace leaves the index as it was, and the throw comes
  // before the vector grows.
  if (!index_.emplace(id, units_.size()).second) throw MakeInternalError(COMMON_ERROR_LOCATION);
  units_.push_back(std::move(unit));
}

}  // namespace EnterpriseInstaller
