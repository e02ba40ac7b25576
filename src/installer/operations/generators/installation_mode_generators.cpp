/*
 * Yields product-wide properties that make sense only in one installation mode: the target folder
 * on installation, and the deletion of settings on removal. Both generators ask the mode service
 * about the package first and read the product unit only when the mode fits.
 */
#include "installer/operations/generators/installation_mode_generators.h"

#include <utility>

#include "installer/domain/keys/setting_values.h"
#include "installer/domain/settings/product_unit_settings.h"

namespace EnterpriseInstaller {

TargetDirMsiPropertiesGenerator::TargetDirMsiPropertiesGenerator(SpecificationPtr specification,
                                                                 InstallationModeServicePtr modes)
    : specification_(std::move(specification)), modes_(std::move(modes)) {}

MsiProperties TargetDirMsiPropertiesGenerator::Generate(const std::wstring& package) {
  if (modes_->GetInstallationMode(package) != kModeInstall) return {};
  const auto product = ProductUnitSettings::Find(*specification_);
  if (!product) return {};
  std::wstring folder = product->TargetDir();
  // Leaving the property out, rather than sending it empty, leaves the choice of folder to the
  // package.
  if (folder.empty()) return {};
  return {{L"TARGETDIR", std::move(folder), false}};
}

DeleteAllSettingsMsiPropertiesGenerator::DeleteAllSettingsMsiPropertiesGenerator(SpecificationPtr specification,
                                                                                 InstallationModeServicePtr modes)
    : specification_(std::move(specification)), modes_(std::move(modes)) {}

MsiProperties DeleteAllSettingsMsiPropertiesGenerator::Generate(const std::wstring& package) {
  if (modes_->GetInstallationMode(package) != kModeUninstall) return {};
  const auto product = ProductUnitSettings::Find(*specification_);
  // Without a product unit, or without the request to delete, the property is omitted rather than
  // sent as kFalseValue.
  if (!product || !product->DeletesAllSettings()) return {};
  return {{L"DELETE_ALL_SETTINGS", kTrueValue, false}};
}

}  // namespace EnterpriseInstaller
