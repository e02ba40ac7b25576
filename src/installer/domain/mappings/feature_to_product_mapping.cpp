/*
 * Finds the installed product behind a feature by going from the feature to its package and from
 * the package to the machine. One mapping looks for the package's exact product code, another for
 * older products that its upgrade rows cover, and a chain asks them in turn and turns errors into
 * no product. Both lookups cache package facts by package name in maps that are filled without a
 * lock, so calls on one object must not overlap.
 */
#include "installer/domain/mappings/feature_to_product_mapping.h"

#include <utility>

#include "installer/domain/filters/filters.h"
#include "installer/domain/system/product_filters.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

FeatureToInstalledProductMapping::FeatureToInstalledProductMapping(std::shared_ptr<Msi::PackageRepository> repository,
                                                                   System::MachinePtr machine)
    : repository_(std::move(repository)), machine_(std::move(machine)) {
  // Tests the members, since the parameters have already been moved from.
  if (!repository_ || !machine_) throw MakeInternalError(COMMON_ERROR_LOCATION);
}

System::ProductPtr FeatureToInstalledProductMapping::GetProductOfFeature(const std::wstring& feature) {
  auto package = repository_->GetPackageByFeature(feature);
  auto known = productCodes_.find(package->GetName());
  // The product code is read from the package only on the first question about it; later features
  // of the same package reuse it.
  if (known == productCodes_.end()) known = productCodes_.emplace(package->GetName(), package->GetProductCode()).first;
  const std::wstring& code = known->second;
  // Asked before fetching, so a product that is not installed gives null instead of a request for
  // an unknown code.
  if (!machine_->IsProductInstalled(code)) return nullptr;
  return machine_->GetProduct(code);
}

FeatureToUpgradableProductMapping::FeatureToUpgradableProductMapping(
    std::shared_ptr<Msi::PackageRepository> repository, System::MachinePtr machine)
    : repository_(std::move(repository)), machine_(std::move(machine)) {
  if (!repository_ || !machine_) throw MakeInternalError(COMMON_ERROR_LOCATION);
}

// The returned reference stays valid while this object lives: std::map does not move its entries
// on insertion, and entries are never erased here. The caller depends on that, as its filters hold
// pointers to single rows.
const std::vector<Msi::MajorUpgrade>& FeatureToUpgradableProductMapping::UpgradeRows(Msi::Package& package) {
  auto known = upgradeRows_.find(package.GetName());
  if (known != upgradeRows_.end()) return known->second;
  // Rows are gathered locally first, so an error halfway leaves no partial list in the cache.
  std::vector<Msi::MajorUpgrade> rows;
  for (auto row = package.GetMajorUpgrades(); row->IsValid(); row->Next()) rows.push_back(row->Value());
  return upgradeRows_.emplace(package.GetName(), std::move(rows)).first->second;
}

System::ProductPtr FeatureToUpgradableProductMapping::GetProductOfFeature(const std::wstring& feature) {
  // The filters point at the rows, which outlive the answers.
  for (const Msi::MajorUpgrade& row : UpgradeRows(*repository_->GetPackageByFeature(feature))) {
    // A product must pass both filters: the row's conditions and possession of the feature.
    auto filter = AndFilter<System::ProductPtr>::Create();
    filter->Add(std::make_shared<System::UpgradeFilter>(&row));
    filter->Add(std::make_shared<System::FeatureProductFilter>(feature));
    auto products = machine_->GetRelatedProducts(row.upgradeCode, filter);
    // The first match wins. If rows 1 and 2 both match products, row 2 is never asked.
    if (products->IsValid()) return products->Value();
  }
  return nullptr;
}

void MultiFeatureToProductMapping::Add(FeatureToProductMappingPtr mapping) {
  // Refusing null here lets the search call each mapping without a test.
  if (!mapping) throw MakeInternalError(COMMON_ERROR_LOCATION);
  mappings_.push_back(std::move(mapping));
}

System::ProductPtr MultiFeatureToProductMapping::GetProductOfFeature(const std::wstring& feature) {
  // The try surrounds the whole loop, so an error in the first mapping also keeps the second from
  // being asked. The caller sees null, just as when nothing is installed.
  try {
    for (const auto& mapping : mappings_) {
      if (auto product = mapping->GetProductOfFeature(feature)) return product;
    }
  } catch (const Common::Error& error) {
    // A machine or package that cannot be read counts as holding nothing,
    // but the reason must not be lost.
    Logging::LogPrintf(Logging::CallerLocation::current(), Logging::WARNING, nullptr,
                       "No installed product is known for a feature: %s", error.GetFullTextUtf8().c_str());
  }
  return nullptr;
}

System::ProductPtr EmptyFeatureToProductMapping::GetProductOfFeature(const std::wstring&) { return nullptr; }

FeatureToProductMappingPtr CreateMachineFeatureToProductMapping(std::shared_ptr<Msi::PackageRepository> repository,
                                                                System::MachinePtr machine) {
  auto chain = std::make_shared<MultiFeatureToProductMapping>();
  // Added first, so a product with the package's own code is preferred to one it would upgrade.
  // The pointers are copied here and moved only in the next step; moving them earlier would hand
  // that constructor nulls, and it would throw.
  chain->Add(std::make_shared<FeatureToInstalledProductMapping>(repository, machine));
  chain->Add(std::make_shared<FeatureToUpgradableProductMapping>(std::move(repository), std::move(machine)));
  return chain;
}

}  // namespace EnterpriseInstaller
