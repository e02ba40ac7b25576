#include "installer/operations/generators/product_settings_generators.h"

#include <utility>

#include "installer/domain/keys/setting_values.h"
#include "installer/operations/properties/package_units.h"

namespace EnterpriseInstaller {
namespace {

// The property with the product's setting, read without a presence test;
// nothing without the product unit or for an empty value.
MsiProperties FromProductSetting(const Specification& specification, const char* setting, const wchar_t* name,
                                 bool hidden) {
  SpecificationUnitPtr product = FindProductUnit(specification);
  if (!product) return {};
  std::wstring value = product->GetProperty(setting);
  if (value.empty()) return {};
  return {{name, std::move(value), hidden}};
}

}  // namespace

AntiTamperPasswordMsiPropertiesGenerator::AntiTamperPasswordMsiPropertiesGenerator(SpecificationPtr specification)
    : specification_(std::move(specification)) {}

MsiProperties AntiTamperPasswordMsiPropertiesGenerator::Generate(const std::wstring&) {
  return FromProductSetting(*specification_, "settings.antiTamperPassword", L"ANTI_TAMPER_PASSWORD", true);
}

LanguageMsiPropertiesGenerator::LanguageMsiPropertiesGenerator(SpecificationPtr specification)
    : specification_(std::move(specification)) {}

MsiProperties LanguageMsiPropertiesGenerator::Generate(const std::wstring&) {
  return FromProductSetting(*specification_, "settings.language", L"CURRENT_LANGUAGE", false);
}

WhiteLabelingMsiPropertiesGenerator::WhiteLabelingMsiPropertiesGenerator(SpecificationPtr specification)
    : specification_(std::move(specification)) {}

MsiProperties WhiteLabelingMsiPropertiesGenerator::Generate(const std::wstring&) {
  SpecificationUnitPtr product = FindProductUnit(*specification_);
  if (!product || !product->HasProperty("settings.whiteLabeling")) return {};
  const bool on = product->GetProperty("settings.whiteLabeling") == kTrueValue;
  return {{L"WHITE_LABELING", on ? kTrueValue : kFalseValue, false}};
}

}  // namespace EnterpriseInstaller
