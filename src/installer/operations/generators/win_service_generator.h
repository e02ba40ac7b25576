#pragma once

#include "installer/domain/experts/component_expert.h"
#include "installer/domain/specification/specification.h"
#include "installer/operations/properties/msi_property.h"

namespace EnterpriseInstaller {

// "WIN_SERVICE": the service account of every package unit with
// "settings.serviceUser.account" that is present after the installation,
// under the property names the unit's "msi.property." settings give. A name
// that is not an MSI identifier raises 0x624E20.
class WinServiceMsiPropertiesGenerator : public MsiPropertiesGenerator {
 public:
  WinServiceMsiPropertiesGenerator(SpecificationPtr specification, ComponentExpertPtr expert);
  ~WinServiceMsiPropertiesGenerator() override = default;

  MsiProperties Generate(const std::wstring& package) override;

 private:
  SpecificationPtr specification_;
  ComponentExpertPtr expert_;
};

}  // namespace EnterpriseInstaller
