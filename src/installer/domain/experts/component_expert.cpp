/*
 * Decides for each unit what happens to its MSI feature, by comparing what is installed, what is
 * selected and which version the package repository offers. GetInstalledState and GetAction both
 * look the feature up through InstalledProductOf, and GetResultingState combines their answers.
 * The mapping and the selection are asked anew on each call; package versions are cached.
 */
#include "installer/domain/experts/component_expert.h"

#include <utility>

#include "installer/domain/experts/component_properties.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {
namespace {

// The product that holds the unit's feature when that feature is installed.
System::ProductPtr InstalledProductOf(FeatureToProductMapping& mapping, const std::wstring& feature) {
  // A product may be mapped to the feature without having it installed; both cases end as null, so
  // callers test one pointer.
  auto product = mapping.GetProductOfFeature(feature);
  if (product && product->IsFeatureInstalled(feature)) return product;
  return nullptr;
}

}  // namespace

ComponentExpertImpl::ComponentExpertImpl(FeatureToProductMappingPtr mapping, SelectionPtr selection,
                                         std::shared_ptr<Msi::PackageRepository> repository, std::uint32_t mode)
    : mapping_(std::move(mapping)), selection_(std::move(selection)), repository_(std::move(repository)), mode_(mode) {
  // The repository is not checked, because null is a valid value that GetAction handles.
  if (!mapping_ || !selection_) throw MakeInternalError(COMMON_ERROR_LOCATION);
}

std::uint32_t ComponentExpertImpl::GetInstalledState(const SpecificationUnitPtr& unit) {
  if (!unit->HasProperty(kMsiFeatureProperty)) return kNotAComponent;
  return InstalledProductOf(*mapping_, unit->GetProperty(kMsiFeatureProperty)) ? kFeaturePresent : kFeatureAbsent;
}

std::uint32_t ComponentExpertImpl::GetAction(const SpecificationUnitPtr& unit) {
  if (!unit->HasProperty(kMsiFeatureProperty)) return kNotAComponent;
  const std::wstring feature = unit->GetProperty(kMsiFeatureProperty);
  auto product = InstalledProductOf(*mapping_, feature);
  if (!product) return selection_->IsSelected(unit) ? kActionInstall : kActionKeep;
  // Comes before the selection is asked, so even a selected component is removed in this mode or
  // without a repository. It also guarantees PackageVersion a repository.
  if (mode_ == kRemoveAllComponents || !repository_) return kActionRemove;
  if (!selection_->IsSelected(unit)) return kActionRemove;
  // An equal or older package keeps what is installed.
  return PackageVersion(feature).Compare(product->GetVersion()) > 0 ? kActionUpgrade : kActionKeep;
}

Common::Version ComponentExpertImpl::PackageVersion(const std::wstring& feature) {
  auto package = repository_->GetPackageByFeature(feature);
  // Keyed by package name, so features that share a package read its product version once.
  auto known = packageVersions_.find(package->GetName());
  if (known == packageVersions_.end()) {
    known = packageVersions_.emplace(package->GetName(), package->GetProductVersion()).first;
  }
  return known->second;
}

std::uint32_t ComponentExpertImpl::GetResultingState(const SpecificationUnitPtr& unit) {
  const std::uint32_t installed = GetInstalledState(unit);
  if (installed == kNotAComponent) return kNotAComponent;
  const std::uint32_t action = GetAction(unit);
  // Keep says nothing about presence by itself: it is also the answer for an absent, unselected
  // feature. Installed with keep gives present, absent with keep gives absent, and remove always
  // gives absent.
  const bool present = action == kActionInstall || action == kActionUpgrade ||
                       (installed == kFeaturePresent && action == kActionKeep);
  return present ? kFeaturePresent : kFeatureAbsent;
}

}  // namespace EnterpriseInstaller
