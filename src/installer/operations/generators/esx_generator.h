#pragma once

#include "installer/domain/experts/component_expert.h"
#include "installer/domain/specification/specification.h"
#include "installer/operations/properties/msi_property.h"

namespace EnterpriseInstaller {

// "ESX": the ESX host of the package's first unit with
// "settings.esxServer.host", while that component is being installed.
class EsxMsiPropertiesGenerator : public MsiPropertiesGenerator {
 public:
  EsxMsiPropertiesGenerator(SpecificationPtr specification, ComponentExpertPtr expert);
  ~EsxMsiPropertiesGenerator() override = default;

  MsiProperties Generate(const std::wstring& package) override;

 private:
  SpecificationPtr specification_;
  ComponentExpertPtr expert_;
};

}  // namespace EnterpriseInstaller
