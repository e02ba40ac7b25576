/*
 * Compares the packages to be installed with the products found for their features, once, in the
 * constructor; the query methods just read the stored result. The walk goes unit by unit and stops
 * at the first package newer than its product. Without such a package, a single product found is
 * enough for maintenance.
 */
#include "installer/domain/experts/product_expert.h"

#include <utility>

#include "installer/domain/experts/component_properties.h"
#include "installer/domain/filters/property_filter.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

ProductExpertImpl::ProductExpertImpl(FeatureToProductMappingPtr mapping, SpecificationPtr specification,
                                     std::shared_ptr<Msi::PackageRepository> repository) {
  if (!mapping || !specification || !repository) throw MakeInternalError(COMMON_ERROR_LOCATION);
  auto components = std::make_shared<PropertyFilter>();
  components->AddPresent(kMsiFeatureProperty);
  for (const auto& unit : specification->GetUnits(components)) {
    const std::wstring feature = unit->GetProperty(kMsiFeatureProperty);
    // The last answer is kept even when empty: the product of the verdict
    // "installed" is the one of the last component.
    product_ = mapping->GetProductOfFeature(feature);
    // A feature without a product is skipped before its package is looked up, and an earlier
    // kInstalled stays.
    if (!product_) continue;
    verdict_ = Verdict::kInstalled;
    const auto packageVersion = repository->GetPackageByFeature(feature)->GetProductVersion();
    // Strictly newer: package 2.1 over product 2.0 is an upgrade, while an equal or older package
    // stays kInstalled.
    if (packageVersion.Compare(product_->GetVersion()) > 0) {
      verdict_ = Verdict::kUpgrade;
      return;
    }
  }
}

System::ProductPtr ProductExpertImpl::GetProduct() const { return product_; }

bool ProductExpertImpl::IsNewInstallation() const { return verdict_ == Verdict::kNothingInstalled; }

bool ProductExpertImpl::IsMaintenance() const { return verdict_ == Verdict::kInstalled; }

bool ProductExpertImpl::IsUpgrade() const { return verdict_ == Verdict::kUpgrade; }

}  // namespace EnterpriseInstaller
