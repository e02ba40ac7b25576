#pragma once

// Units chosen by the component expert's answers.

#include <cstdint>
#include <memory>

#include "installer/domain/experts/component_expert.h"
#include "installer/domain/filters/filters.h"
#include "installer/domain/specification/specification.h"

namespace EnterpriseInstaller {

// Each mask is a set of the expert's values and is off while 0. A unit
// passes when, for every mask that is on, the expert's answer has a bit of
// it; so a unit that is not a component passes only while all are off.
class ComponentFilter : public UnitFilter {
 public:
  explicit ComponentFilter(ComponentExpertPtr expert);

  void SetInstalledStates(std::uint32_t mask) { installedStates_ = mask; }
  void SetActions(std::uint32_t mask) { actions_ = mask; }
  void SetResultingStates(std::uint32_t mask) { resultingStates_ = mask; }

  bool Accept(const SpecificationUnitPtr& unit) const override;

 private:
  ComponentExpertPtr expert_;
  std::uint32_t installedStates_ = 0;
  std::uint32_t actions_ = 0;
  std::uint32_t resultingStates_ = 0;
};

// The units the filter accepts that are to be newly installed.
std::shared_ptr<AndFilter<SpecificationUnitPtr>> CreateComponentsToInstallFilter(ComponentExpertPtr expert,
                                                                                 UnitFilterPtr filter);
// The units the filter accepts that will be present after the installation.
std::shared_ptr<AndFilter<SpecificationUnitPtr>> CreateResultingComponentsFilter(ComponentExpertPtr expert,
                                                                                 UnitFilterPtr filter);

}  // namespace EnterpriseInstaller
