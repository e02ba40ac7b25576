/*
 * Walks the product codes the Windows Installer enumerates and turns each installed one into a
 * product object. The base class holds the loop and the state check; the derived classes only
 * supply the next code by index, either from all products or from those with one upgrade code.
 */
#include "installer/domain/system/product_iterators.h"

#include <utility>

#include "core/error/error.h"
#include "installer/domain/system/product_impl.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller::System {

namespace {
constexpr MsiApi::INSTALLSTATE kInstalledDefault = 5;
}  // namespace

BaseProductIterator::BaseProductIterator(std::shared_ptr<MsiApi::Product> product) : product_(std::move(product)) {
  if (!product_) throw MakeInternalError(COMMON_ERROR_LOCATION);
}

// Moves on until an installed product is found or the codes run out. If index 0 is not installed
// and index 1 is, a new iterator stands on index 1 and its next fetch uses 2.
void BaseProductIterator::Next() {
  std::wstring code;
  while (valid_) {
    // Any result but 0 ends the walk for good, since valid_ is never set again.
    if (FetchNextCode(code) != 0) {
      valid_ = false;
      return;
    }
    if (product_->QueryProductState(code) != kInstalledDefault) continue;
    try {
      current_ = std::make_shared<ProductImpl>(product_, code);
      return;
    } catch (const Common::Error&) {
      // A product that cannot be made is left out like one not installed.
    }
  }
}

ProductPtr BaseProductIterator::Value() { return current_; }

bool BaseProductIterator::IsValid() const { return valid_; }

InstalledProductIterator::InstalledProductIterator(std::shared_ptr<MsiApi::WinApi> api,
                                                   std::shared_ptr<MsiApi::Product> product)
    : BaseProductIterator(std::move(product)), api_(std::move(api)) {
  // Called here and not in the base constructor, where the pure virtual FetchNextCode could not
  // yet reach this class.
  Next();
}

// The index grows with every fetch, also for codes that Next skips; otherwise the loop would get
// the same code again.
std::uint32_t InstalledProductIterator::FetchNextCode(std::wstring& code) { return api_->EnumProducts(index_++, code); }

RelatedProductIterator::RelatedProductIterator(std::shared_ptr<MsiApi::WinApi> api,
                                               std::shared_ptr<MsiApi::Product> product, std::wstring upgradeCode)
    : BaseProductIterator(std::move(product)), api_(std::move(api)), upgradeCode_(std::move(upgradeCode)) {
  Next();
}

std::uint32_t RelatedProductIterator::FetchNextCode(std::wstring& code) {
  return api_->EnumRelatedProducts(upgradeCode_, 0, index_++, code);
}

}  // namespace EnterpriseInstaller::System
