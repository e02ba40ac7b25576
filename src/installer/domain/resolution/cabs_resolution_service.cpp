/*
 * Turns a choice of units into the names of the cabinet files that lie outside a package. Resolve
 * asks the specification for the package's units that the given filter accepts, follows each
 * unit's feature to its media in the package and collects the external cabinet names in a set.
 * That set is moved into the returned iterator, so the caller walks a finished result.
 */
#include "installer/domain/resolution/cabs_resolution_service.h"

#include <set>
#include <utility>

#include "installer/domain/experts/component_properties.h"
#include "installer/domain/filters/filters.h"
#include "installer/domain/filters/iterators.h"
#include "installer/domain/filters/property_filter.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

FilterBasedCabsResolutionService::FilterBasedCabsResolutionService(SpecificationPtr specification,
                                                                   UnitFilterPtr filter)
    : specification_(std::move(specification)), filter_(std::move(filter)) {
  if (!specification_ || !filter_) throw MakeInternalError(COMMON_ERROR_LOCATION);
}

std::unique_ptr<Iterator<std::wstring>> FilterBasedCabsResolutionService::Resolve(Msi::Package& package) {
  auto ofPackage = std::make_shared<PropertyFilter>();
  ofPackage->AddEqual(kMsiPackageProperty, package.GetName());
  ofPackage->AddPresent(kMsiFeatureProperty);
  auto chosen = AndFilter<SpecificationUnitPtr>::Create();
  chosen->Add(std::move(ofPackage));
  // Copied, not moved as the line above does: the service needs the filter again at the next call.
  chosen->Add(filter_);
  auto external = std::make_shared<Msi::ExternalMediaFilter>();
  // Units can share a feature and features a cabinet: two features on "data1.cab" yield that name
  // once.
  auto cabinets = std::make_shared<std::set<std::wstring>>();
  for (const auto& unit : specification_->GetUnits(chosen)) {
    const std::wstring feature = unit->GetProperty(kMsiFeatureProperty);
    package.GetFeature(feature);  // a feature the package lacks fails here
    FilteredIterator<Msi::Media> media(package.GetMediaForFeature(feature), external);
    for (; media.IsValid(); media.Next()) cabinets->insert(media.Value().cabinet);
  }
  return std::make_unique<StlContainerIterator<std::set<std::wstring>>>(std::move(cabinets));
}

}  // namespace EnterpriseInstaller
