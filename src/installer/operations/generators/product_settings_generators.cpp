/*
 * Passes settings of the product unit to the package, ignoring the package name. The password and
 * language go through one shared helper that omits empty values, while white labeling has its own
 * path because its absence and its being off give different results. The product unit is looked up
 * again on each call, so a later Generate works from the specification as it is then.
 */
#include "installer/operations/generators/product_settings_generators.h"

#include <functional>
#include <utility>

#include "installer/domain/keys/setting_values.h"
#include "installer/domain/settings/product_unit_settings.h"

namespace EnterpriseInstaller {
namespace {

// The property with the product's setting, read without a presence test;
// nothing without the product unit or for an empty value.
MsiProperties FromProductSetting(const Specification& specification,
                                 std::wstring (ProductUnitSettings::*setting)() const, const wchar_t* name,
                                 bool hidden) {
  const auto product = ProductUnitSettings::Find(specification);
  if (!product) return {};
  // Calls whichever getter the caller passed, such as &ProductUnitSettings::Language, on the
  // product found above.
  std::wstring value = std::invoke(setting, *product);
  if (value.empty()) return {};
  return {{name, std::move(value), hidden}};
}

}  // namespace

AntiTamperPasswordMsiPropertiesGenerator::AntiTamperPasswordMsiPropertiesGenerator(SpecificationPtr specification)
    : specification_(std::move(specification)) {}

MsiProperties AntiTamperPasswordMsiPropertiesGenerator::Generate(const std::wstring&) {
  // The last argument marks the value as hidden, unlike the language below.
  return FromProductSetting(*specification_, &ProductUnitSettings::AntiTamperPassword, L"ANTI_TAMPER_PASSWORD", true);
}

LanguageMsiPropertiesGenerator::LanguageMsiPropertiesGenerator(SpecificationPtr specification)
    : specification_(std::move(specification)) {}

MsiProperties LanguageMsiPropertiesGenerator::Generate(const std::wstring&) {
  return FromProductSetting(*specification_, &ProductUnitSettings::Language, L"CURRENT_LANGUAGE", false);
}

WhiteLabelingMsiPropertiesGenerator::WhiteLabelingMsiPropertiesGenerator(SpecificationPtr specification)
    : specification_(std::move(specification)) {}

MsiProperties WhiteLabelingMsiPropertiesGenerator::Generate(const std::wstring&) {
  const auto product = ProductUnitSettings::Find(*specification_);
  // The presence test separates "not set", which sends nothing, from "set but not on", which sends
  // kFalseValue.
  if (!product || !product->Has(ProductUnitSettings::kWhiteLabeling)) return {};
  const bool on = product->IsWhiteLabeled();
  return {{L"WHITE_LABELING", on ? kTrueValue : kFalseValue, false}};
}

}  // namespace EnterpriseInstaller
