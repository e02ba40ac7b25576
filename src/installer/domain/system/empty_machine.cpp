/*
 * Answers every question about installed products with "none", whatever code or filter is passed,
 * and without asking the Windows Installer.
 */
#include "installer/domain/system/empty_machine.h"

#include "installer/domain/filters/iterators.h"

namespace EnterpriseInstaller::System {

std::unique_ptr<Product> EmptyMachine::GetProduct(const std::wstring&) { return nullptr; }

bool EmptyMachine::IsProductInstalled(const std::wstring&) { return false; }

// The result is an iterator object rather than null, so callers can test and walk it as they do
// another machine's.
ProductIteratorPtr EmptyMachine::GetRelatedProducts(const std::wstring&, ProductFilterPtr) {
  return std::make_unique<NullIterator<ProductPtr>>();
}

ProductIteratorPtr EmptyMachine::GetInstalledProducts(ProductFilterPtr) {
  return std::make_unique<NullIterator<ProductPtr>>();
}

}  // namespace EnterpriseInstaller::System
