#pragma once

// The installation folder of the unit "product".

#include <string>

#include "installer/domain/settings/product_unit_settings.h"

namespace OrvaInstaller {

class ProductSettings {
 public:
  // A specification without the unit "product" raises 0x624E82.
  explicit ProductSettings(const EnterpriseInstaller::SpecificationPtr& specification);
  ProductSettings(const ProductSettings&) = delete;
  ProductSettings& operator=(const ProductSettings&) = delete;

  // Raises 0x624E81 when the unit has no "settings.targetDir".
  std::wstring GetTargetDir() const;
  void SetTargetDir(const std::wstring& folder);

 private:
  EnterpriseInstaller::ProductUnitSettings settings_;
};

}  // namespace OrvaInstaller
