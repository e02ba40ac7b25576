#pragma once

// Which external cabinets of a package hold the features of chosen units.

#include <memory>
#include <string>

#include "installer/domain/specification/specification.h"
#include "msi/package/package.h"
#include "core/installer/iterator.h"

namespace EnterpriseInstaller {

class CabsResolutionService {
 public:
  CabsResolutionService() = default;
  CabsResolutionService(const CabsResolutionService&) = delete;
  CabsResolutionService& operator=(const CabsResolutionService&) = delete;
  virtual ~CabsResolutionService() = default;

  // The cabinet names, each once, in ascending order of code units.
  virtual std::unique_ptr<Iterator<std::wstring>> Resolve(Msi::Package& package) = 0;
};

// The cabinets of the features of the package's units ("msi.package" its
// name, with "msi.feature") that the filter accepts. Cabinets stored inside
// the package ("#" names) are left out. A feature the package lacks fails.
class FilterBasedCabsResolutionService : public CabsResolutionService {
 public:
  // Both are needed: null is an internal error (0x624E20).
  FilterBasedCabsResolutionService(SpecificationPtr specification, UnitFilterPtr filter);

  std::unique_ptr<Iterator<std::wstring>> Resolve(Msi::Package& package) override;

 private:
  SpecificationPtr specification_;
  UnitFilterPtr filter_;
};

}  // namespace EnterpriseInstaller
