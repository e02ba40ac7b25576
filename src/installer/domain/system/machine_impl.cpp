/*
 * Answers product questions by asking the Windows Installer at each call and keeping no results.
 * Lists come from an enumerating iterator wrapped in a filter, and the products handed out share
 * this machine's API object, so they may outlive the machine.
 */
#include "installer/domain/system/machine_impl.h"

#include <utility>

#include "installer/domain/filters/iterators.h"
#include "installer/domain/system/product_filters.h"
#include "installer/domain/system/product_impl.h"
#include "installer/domain/system/product_iterators.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller::System {

namespace {
constexpr MsiApi::INSTALLSTATE kInstalledDefault = 5;
}  // namespace

MachineImpl::MachineImpl(std::shared_ptr<MsiApi::WinApi> api, std::shared_ptr<MsiApi::Product> product)
    : api_(std::move(api)), product_(std::move(product)) {
  if (!api_ || !product_) throw MakeInternalError(COMMON_ERROR_LOCATION);
}

// The code is not checked; a product that is not installed shows only in the answers the object
// gives later.
std::unique_ptr<Product> MachineImpl::GetProduct(const std::wstring& code) {
  return std::make_unique<ProductImpl>(product_, code);
}

// Any other state, such as a merely advertised product, counts as not installed.
bool MachineImpl::IsProductInstalled(const std::wstring& code) {
  return product_->QueryProductState(code) == kInstalledDefault;
}

ProductIteratorPtr MachineImpl::GetRelatedProducts(const std::wstring& upgradeCode, ProductFilterPtr filter) {
  // The inner iterator looks for its first product while it is constructed, so the enumeration
  // starts within this call.
  return std::make_unique<FilteredIterator<ProductPtr>>(
      std::make_shared<RelatedProductIterator>(api_, product_, upgradeCode), AcceptAllIfNull(std::move(filter)));
}

ProductIteratorPtr MachineImpl::GetInstalledProducts(ProductFilterPtr filter) {
  return std::make_unique<FilteredIterator<ProductPtr>>(std::make_shared<InstalledProductIterator>(api_, product_),
                                                        AcceptAllIfNull(std::move(filter)));
}

MachinePtr CreateMachine() { return std::make_shared<MachineImpl>(MsiApi::CreateWinApi(), MsiApi::CreateProduct()); }

}  // namespace EnterpriseInstaller::System
