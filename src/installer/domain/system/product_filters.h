#pragma once

#include <string>

#include "core/strings/version.h"
#include "installer/domain/system/machine.h"
#include "msi/package/package_records.h"

namespace EnterpriseInstaller::System {

// The filter itself, or for null the one that accepts every product.
ProductFilterPtr AcceptAllIfNull(ProductFilterPtr filter);

// Versions from lower to upper, both included.
class ProductVersionFilter : public ProductFilter {
 public:
  ProductVersionFilter(Common::Version lower, Common::Version upper);
  bool Accept(const ProductPtr& product) const override;

 private:
  Common::Version lower_;
  Common::Version upper_;
};

// Products that have the feature, in whatever state.
class FeatureProductFilter : public ProductFilter {
 public:
  explicit FeatureProductFilter(std::wstring feature);
  bool Accept(const ProductPtr& product) const override;

 private:
  std::wstring feature_;
};

// Versions within a package's upgrade rule; the rule outlives the filter.
class UpgradeFilter : public ProductFilter {
 public:
  explicit UpgradeFilter(const Msi::MajorUpgrade* rule);
  bool Accept(const ProductPtr& product) const override;

 private:
  const Msi::MajorUpgrade* rule_;
};

}  // namespace EnterpriseInstaller::System
