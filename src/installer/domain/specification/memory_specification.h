#pragma once

#include <map>

#include "installer/domain/specification/specification.h"

namespace EnterpriseInstaller {

// The units in order of addition, with an index from id to position.
class MemorySpecification : public Specification {
 public:
  SpecificationUnitPtr Find(const std::wstring& id) const override;
  std::vector<SpecificationUnitPtr> GetUnits(UnitFilterPtr filter) const override;
  SpecificationUnitPtr Get(const std::wstring& id) const override;
  bool HasUnits(UnitFilterPtr filter) const override;
  void Add(SpecificationUnitPtr unit) override;

 private:
  std::vector<SpecificationUnitPtr> units_;
  std::map<std::wstring, std::size_t> index_;
};

}  // namespace EnterpriseInstaller
