#pragma once

#include "installer/domain/system/machine.h"

namespace EnterpriseInstaller::System {

// A machine without products: the target of a transform is not the machine
// the installer runs on.
class EmptyMachine : public Machine {
 public:
  // Null.
  std::unique_ptr<Product> GetProduct(const std::wstring& code) override;
  bool IsProductInstalled(const std::wstring& code) override;
  ProductIteratorPtr GetRelatedProducts(const std::wstring& upgradeCode, ProductFilterPtr filter) override;
  ProductIteratorPtr GetInstalledProducts(ProductFilterPtr filter) override;
};

}  // namespace EnterpriseInstaller::System
