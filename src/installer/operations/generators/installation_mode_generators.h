#pragma once

// Generators that depend on what happens to the package as a whole.

#include "installer/domain/experts/installation_mode_service.h"
#include "installer/domain/specification/specification.h"
#include "installer/operations/properties/msi_property.h"

namespace EnterpriseInstaller {

// "TARGET_DIR": TARGETDIR = the product's "settings.targetDir" when the
// package is newly installed and the folder is not empty.
class TargetDirMsiPropertiesGenerator : public MsiPropertiesGenerator {
 public:
  TargetDirMsiPropertiesGenerator(SpecificationPtr specification, InstallationModeServicePtr modes);
  ~TargetDirMsiPropertiesGenerator() override = default;

  MsiProperties Generate(const std::wstring& package) override;

 private:
  SpecificationPtr specification_;
  InstallationModeServicePtr modes_;
};

// "DELETE_ALL_SETTINGS": DELETE_ALL_SETTINGS = "1" when the package is
// uninstalled and the product's "settings.deleteAllSettings" is exactly "1".
class DeleteAllSettingsMsiPropertiesGenerator : public MsiPropertiesGenerator {
 public:
  DeleteAllSettingsMsiPropertiesGenerator(SpecificationPtr specification, InstallationModeServicePtr modes);
  ~DeleteAllSettingsMsiPropertiesGenerator() override = default;

  MsiProperties Generate(const std::wstring& package) override;

 private:
  SpecificationPtr specification_;
  InstallationModeServicePtr modes_;
};

}  // namespace EnterpriseInstaller
