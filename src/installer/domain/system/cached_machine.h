#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "installer/domain/system/machine.h"

namespace EnterpriseInstaller::System {

// Remembers the lists of another machine: each upgrade code is enumerated
// once (an empty answer too), the installed products once they are not
// empty. Its iterators walk the cached lists and must not outlive it.
class CachedMachine : public Machine {
 public:
  explicit CachedMachine(MachinePtr machine);

  std::unique_ptr<Product> GetProduct(const std::wstring& code) override;
  bool IsProductInstalled(const std::wstring& code) override;
  ProductIteratorPtr GetRelatedProducts(const std::wstring& upgradeCode, ProductFilterPtr filter) override;
  ProductIteratorPtr GetInstalledProducts(ProductFilterPtr filter) override;

 private:
  using Products = std::vector<ProductPtr>;

  MachinePtr machine_;
  std::map<std::wstring, Products> related_;
  Products installed_;
};

}  // namespace EnterpriseInstaller::System
