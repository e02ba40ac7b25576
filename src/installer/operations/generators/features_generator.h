#pragma once

#include "installer/domain/experts/component_expert.h"
#include "installer/domain/specification/specification.h"
#include "installer/operations/properties/msi_property.h"

namespace EnterpriseInstaller {

// "FEATURES": ADDLOCAL, REMOVE and REINSTALL from the actions of the
// package's feature units. A change names only the changed features, the
// removal of everything installed removes "ALL", and a run that changes
// nothing reinstalls the installed features.
class FeaturesMsiPropertiesGenerator : public MsiPropertiesGenerator {
 public:
  FeaturesMsiPropertiesGenerator(SpecificationPtr specification, ComponentExpertPtr expert);
  ~FeaturesMsiPropertiesGenerator() override = default;

  MsiProperties Generate(const std::wstring& package) override;

 private:
  SpecificationPtr specification_;
  ComponentExpertPtr expert_;
};

}  // namespace EnterpriseInstaller
