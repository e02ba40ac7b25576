/*
 * Puts a cache in front of another machine. The two list queries fetch from that machine without a
 * filter, keep the result, and apply the caller's filter only while walking the kept list, so one
 * cached list serves callers with different filters. The product objects in the lists are shared
 * too, so what a product has remembered about itself is kept between calls. Single-product
 * questions pass straight through.
 */
#include "installer/domain/system/cached_machine.h"

#include <utility>

#include "installer/domain/filters/filters.h"
#include "installer/domain/filters/iterators.h"
#include "installer/domain/system/product_filters.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller::System {

namespace {

// Takes the products from the iterator's current one on; a new iterator already stands on its
// first product, so Next comes after the read.
void AppendAll(ProductIterator& products, std::vector<ProductPtr>& into) {
  for (; products.IsValid(); products.Next()) into.push_back(products.Value());
}

ProductIteratorPtr Walk(const std::vector<ProductPtr>& products, ProductFilterPtr filter) {
  using Walker = StlIterator<std::vector<ProductPtr>::const_iterator>;
  return std::make_unique<FilteredIterator<ProductPtr>>(std::make_shared<Walker>(products.begin(), products.end()),
                                                        AcceptAllIfNull(std::move(filter)));
}

}  // namespace

// Every method uses the wrapped machine unchecked, so null is refused here.
CachedMachine::CachedMachine(MachinePtr machine) : machine_(std::move(machine)) {
  if (!machine_) throw MakeInternalError(COMMON_ERROR_LOCATION);
}

std::unique_ptr<Product> CachedMachine::GetProduct(const std::wstring& code) { return machine_->GetProduct(code); }

bool CachedMachine::IsProductInstalled(const std::wstring& code) { return machine_->IsProductInstalled(code); }

ProductIteratorPtr CachedMachine::GetRelatedProducts(const std::wstring& upgradeCode, ProductFilterPtr filter) {
  auto found = related_.find(upgradeCode);
  if (found == related_.end()) {
    // References into a std::map survive later insertions, so iterators over one code's list stay
    // good when other codes are added.
    found = related_.emplace(upgradeCode, Products()).first;
    AppendAll(*machine_->GetRelatedProducts(upgradeCode, std::make_shared<EmptyFilter<ProductPtr>>()), found->second);
  }
  return Walk(found->second, std::move(filter));
}

ProductIteratorPtr CachedMachine::GetInstalledProducts(ProductFilterPtr filter) {
  // An empty list doubles as the mark for "not fetched yet".
  if (installed_.empty()) {
    AppendAll(*machine_->GetInstalledProducts(std::make_shared<EmptyFilter<ProductPtr>>()), installed_);
  }
  return Walk(installed_, std::move(filter));
}

}  // namespace EnterpriseInstaller::System
