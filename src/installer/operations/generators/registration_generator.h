#pragma once

#include "installer/domain/specification/specification.h"
#include "installer/operations/properties/msi_property.h"

namespace EnterpriseInstaller {

// "REGISTRATION": the address and credentials of the unit "registration" in
// the modes "by-credentials" and "by-token", for the registration package.
// Tokens and the password are hidden.
class RegistrationMsiPropertiesGenerator : public MsiPropertiesGenerator {
 public:
  explicit RegistrationMsiPropertiesGenerator(SpecificationPtr specification);
  ~RegistrationMsiPropertiesGenerator() override = default;

  MsiProperties Generate(const std::wstring& package) override;

 private:
  SpecificationPtr specification_;
};

}  // namespace EnterpriseInstaller
