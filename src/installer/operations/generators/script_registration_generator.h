#pragma once

#include "installer/domain/specification/specification.h"
#include "installer/operations/properties/msi_property.h"

namespace EnterpriseInstaller {

// "SCRIPT_REGISTRATION": the registration script of the mode "script" (its
// Binary-table row, file name and parameters), for the registration package.
class ScriptRegistrationMsiPropertiesGenerator : public MsiPropertiesGenerator {
 public:
  explicit ScriptRegistrationMsiPropertiesGenerator(SpecificationPtr specification);
  ~ScriptRegistrationMsiPropertiesGenerator() override = default;

  MsiProperties Generate(const std::wstring& package) override;

 private:
  SpecificationPtr specification_;
};

}  // namespace EnterpriseInstaller
