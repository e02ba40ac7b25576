/*
 * Supplies the conditions by which product lists are narrowed: a version range, the presence of a
 * feature, or a package's upgrade rule. Each asks the product anew when it is tested.
 */
#include "installer/domain/system/product_filters.h"

#include <memory>
#include <utility>

#include "installer/domain/filters/filters.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller::System {

// Lets callers pass null for "no condition" while the filtering iterators get a real filter.
ProductFilterPtr AcceptAllIfNull(ProductFilterPtr filter) {
  if (filter) return filter;
  return std::make_shared<EmptyFilter<ProductPtr>>();
}

ProductVersionFilter::ProductVersionFilter(Common::Version lower, Common::Version upper)
    : lower_(std::move(lower)), upper_(std::move(upper)) {}

// With bounds 1.0 and 2.0, version 2.0 compares equal to the upper bound and passes, while 2.1 is
// refused.
bool ProductVersionFilter::Accept(const ProductPtr& product) const {
  const Common::Version version = product->GetVersion();
  return lower_.Compare(version) <= 0 && version.Compare(upper_) <= 0;
}

FeatureProductFilter::FeatureProductFilter(std::wstring feature) : feature_(std::move(feature)) {}

bool FeatureProductFilter::Accept(const ProductPtr& product) const { return product->HasFeature(feature_); }

UpgradeFilter::UpgradeFilter(const Msi::MajorUpgrade* rule) : rule_(rule) {
  if (rule_ == nullptr) throw MakeInternalError(COMMON_ERROR_LOCATION);
}

bool UpgradeFilter::Accept(const ProductPtr& product) const {
  return rule_->IsVersionInRange(product->GetVersion());
}

}  // namespace EnterpriseInstaller::System
