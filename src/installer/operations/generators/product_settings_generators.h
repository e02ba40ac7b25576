#pragma once

// Generators that pass one setting of the unit "product", whatever the
// package; without the product unit they yield nothing.

#include "installer/domain/specification/specification.h"
#include "installer/operations/properties/msi_property.h"

namespace EnterpriseInstaller {

// "ANTI_TAMPER_PASSWORD": the agent's uninstall-protection password, hidden;
// nothing when it is empty.
class AntiTamperPasswordMsiPropertiesGenerator : public MsiPropertiesGenerator {
 public:
  explicit AntiTamperPasswordMsiPropertiesGenerator(SpecificationPtr specification);
  ~AntiTamperPasswordMsiPropertiesGenerator() override = default;

  MsiProperties Generate(const std::wstring& package) override;

 private:
  SpecificationPtr specification_;
};

// "LANGUAGE": CURRENT_LANGUAGE, the product's language; nothing when empty.
class LanguageMsiPropertiesGenerator : public MsiPropertiesGenerator {
 public:
  explicit LanguageMsiPropertiesGenerator(SpecificationPtr specification);
  ~LanguageMsiPropertiesGenerator() override = default;

  MsiProperties Generate(const std::wstring& package) override;

 private:
  SpecificationPtr specification_;
};

// "WHITE_LABELING": "1" when "settings.whiteLabeling" is exactly "1", else
// "0"; nothing when the setting is absent.
class WhiteLabelingMsiPropertiesGenerator : public MsiPropertiesGenerator {
 public:
  explicit WhiteLabelingMsiPropertiesGenerator(SpecificationPtr specification);
  ~WhiteLabelingMsiPropertiesGenerator() override = default;

  MsiProperties Generate(const std::wstring& package) override;

 private:
  SpecificationPtr specification_;
};

}  // namespace EnterpriseInstaller
