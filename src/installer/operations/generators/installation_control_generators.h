#pragma once

// Generators of fixed installation-control properties.

#include "installer/operations/properties/msi_property.h"

namespace EnterpriseInstaller {

// "EXTERNAL_UI": ENABLE_COMMON_ERRORS = "1" when the installer runs the
// installation itself; nothing in a transform.
class ExternalUIMsiPropertiesGenerator : public MsiPropertiesGenerator {
 public:
  explicit ExternalUIMsiPropertiesGenerator(bool forTransform);
  ~ExternalUIMsiPropertiesGenerator() override = default;

  MsiProperties Generate(const std::wstring& package) override;

 private:
  bool forTransform_;
};

// "SUPPRESS_REBOOT": REBOOT = "ReallySuppress", for every package.
class SuppressRebootMsiPropertiesGenerator : public MsiPropertiesGenerator {
 public:
  ~SuppressRebootMsiPropertiesGenerator() override = default;

  MsiProperties Generate(const std::wstring& package) override;
};

}  // namespace EnterpriseInstaller
