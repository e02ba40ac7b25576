#pragma once

#include "installer/domain/experts/component_expert.h"
#include "installer/domain/specification/specification.h"
#include "installer/operations/properties/msi_property.h"

namespace EnterpriseInstaller {

// "QMS": the database and message port of the management server, while its
// component is present after the installation.
class QmsMsiPropertiesGenerator : public MsiPropertiesGenerator {
 public:
  QmsMsiPropertiesGenerator(SpecificationPtr specification, ComponentExpertPtr expert);
  ~QmsMsiPropertiesGenerator() override = default;

  MsiProperties Generate(const std::wstring& package) override;

 private:
  SpecificationPtr specification_;
  ComponentExpertPtr expert_;
};

}  // namespace EnterpriseInstaller
