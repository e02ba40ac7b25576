/*
 * Keeps packages by name, plus a second map from feature to the name of its owning package.
 * AddPackage fills both, and a feature lookup goes through them in turn: feature to package name,
 * then name to package. Unknown keys end in the internal error, while component walks visit the
 * packages in name order.
 */
#include "msi/package/package_repository.h"

#include <utility>

#include "core/installer/internal_error.h"

namespace EnterpriseInstaller::Msi {

using PackageMap = std::map<std::wstring, std::shared_ptr<Package>>;

std::unique_ptr<Iterator<std::shared_ptr<Package>>> PackageRepositoryImpl::GetPackages() {
  return std::make_unique<StlPairSecondIterator<PackageMap::const_iterator>>(packages_.cbegin(), packages_.cend());
}

std::shared_ptr<Package> PackageRepositoryImpl::GetPackage(const std::wstring& name) {
  // Uses find because indexing the map would insert a null package for an unknown name.
  auto found = packages_.find(name);
  if (found == packages_.end()) throw MakeInternalError(COMMON_ERROR_LOCATION);
  return found->second;
}

std::shared_ptr<Package> PackageRepositoryImpl::GetPackageByFeature(const std::wstring& feature) {
  auto owner = featureOwners_.find(feature);
  if (owner == featureOwners_.end()) throw MakeInternalError(COMMON_ERROR_LOCATION);
  return GetPackage(owner->second);
}

Feature PackageRepositoryImpl::GetFeatureByName(const std::wstring& feature) {
  auto owner = featureOwners_.find(feature);
  if (owner == featureOwners_.end()) throw MakeInternalError(COMMON_ERROR_LOCATION);
  auto package = packages_.find(owner->second);
  // The owner map stores only a name, so the package behind it is looked up and checked
  // separately.
  if (package == packages_.end()) throw MakeInternalError(COMMON_ERROR_LOCATION);
  return package->second->GetFeature(feature);
}

void PackageRepositoryImpl::ForEachComponent(const std::set<std::wstring>& features,
                                             Consumer<const Component&>& consumer) {
  for (const auto& entry : packages_) {
    // The component iterator must not outlive its package; the map entry keeps the package alive
    // during the walk. Files are distinct only within one package, so two packages can both
    // deliver the same one.
    for (auto components = entry.second->GetComponents(features); components->IsValid(); components->Next()) {
      consumer.Consume(components->Value());
    }
  }
}

void PackageRepositoryImpl::ForEachComponent(const std::wstring& feature, Consumer<const Component&>& consumer) {
  // Wraps the single name in a set, so both overloads share one walk.
  ForEachComponent(std::set<std::wstring>{feature}, consumer);
}

void PackageRepositoryImpl::AddPackage(const std::wstring& name, std::shared_ptr<Package> package) {
  packages_.emplace(name, package);
  // Reads the package's own feature list, so the package must not be null. If A and then B declare
  // feature X, the second emplace changes nothing and X still leads to A.
  for (auto features = package->GetFeatures(); features->IsValid(); features->Next()) {
    featureOwners_.emplace(features->Value().name, name);
  }
}

}  // namespace EnterpriseInstaller::Msi
