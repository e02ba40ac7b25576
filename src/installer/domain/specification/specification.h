#pragma once

// The installer's whole data model: the units read from the installation
// files, found by their "id". Units handed out are the live objects, so a
// property set through one holder is seen by all. A null filter is the empty
// filter: GetUnits returns every unit, HasUnits answers false.

#include <memory>
#include <string>
#include <vector>

#include "installer/domain/specification/specification_unit.h"
#include "core/installer/iterator.h"

namespace EnterpriseInstaller {

using UnitFilter = Filter<SpecificationUnitPtr>;
using UnitFilterPtr = std::shared_ptr<const UnitFilter>;

class Specification {
 public:
  Specification() = default;
  Specification(const Specification&) = delete;
  Specification& operator=(const Specification&) = delete;
  virtual ~Specification() = default;

  // Null when no unit has the id.
  virtual SpecificationUnitPtr Find(const std::wstring& id) const = 0;
  // The accepted units in the order they were added.
  virtual std::vector<SpecificationUnitPtr> GetUnits(UnitFilterPtr filter) const = 0;
  // A missing id raises 0x624E82.
  virtual SpecificationUnitPtr Get(const std::wstring& id) const = 0;
  virtual bool HasUnits(UnitFilterPtr filter) const = 0;
  // A unit without "id" raises 0x624E81, an id already present 0x624E20;
  // either leaves the specification unchanged.
  virtual void Add(SpecificationUnitPtr unit) = 0;
};

using SpecificationPtr = std::shared_ptr<Specification>;

}  // namespace EnterpriseInstaller
