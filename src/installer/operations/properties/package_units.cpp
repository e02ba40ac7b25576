/*
 * Builds filters for the units of one MSI package and runs them against a specification. Each
 * lookup by property or id goes through the matching filter function, so a caller that combines a
 * filter with the selection uses the same conditions as the direct lookups.
 */
#include "installer/operations/properties/package_units.h"

#include <utility>

#include "installer/domain/filters/filters.h"
#include "installer/domain/selection/selection_filter.h"

namespace EnterpriseInstaller {
namespace {

SpecificationUnitPtr First(const std::vector<SpecificationUnitPtr>& units) {
  // front on an empty vector is undefined, so the empty case is turned into null here for both
  // single-unit lookups.
  return units.empty() ? nullptr : units.front();
}

}  // namespace

// The property only has to be present; its value is not compared. The package name is compared
// with the unit's package property.
std::shared_ptr<PropertyFilter> PackageUnitsWithFilter(const std::wstring& package, const std::string& property) {
  auto filter = std::make_shared<PropertyFilter>();
  filter->AddPresent(property);
  filter->AddEqual(kMsiPackageProperty, package);
  return filter;
}

std::shared_ptr<PropertyFilter> PackageUnitWithIdFilter(const std::wstring& package, const std::wstring& id) {
  auto filter = std::make_shared<PropertyFilter>();
  filter->AddEqual("id", id);
  filter->AddEqual(kMsiPackageProperty, package);
  return filter;
}

// Combines the given filter with one that accepts selected units. The specification is moved into
// the selection, so the returned filter works with the selection of that specification.
UnitFilterPtr SelectedUnitsFilter(SpecificationPtr specification, std::shared_ptr<PropertyFilter> filter) {
  auto selected = std::make_shared<SelectionFilter>(CreateSelection(std::move(specification)));
  selected->SetSelected(true);
  auto both = AndFilter<SpecificationUnitPtr>::Create();
  // Added first, so the selection is asked after the package conditions.
  both->Add(std::move(filter));
  both->Add(std::move(selected));
  return both;
}

std::vector<SpecificationUnitPtr> GetPackageUnitsWith(const Specification& specification,
                                                      const std::wstring& package, const std::string& property) {
  return specification.GetUnits(PackageUnitsWithFilter(package, property));
}

SpecificationUnitPtr FindFirstPackageUnitWith(const Specification& specification, const std::wstring& package,
                                              const std::string& property) {
  // Collects all matches and takes the front one, so the result is the first in the
  // specification's order; further matches are ignored without an error.
  return First(GetPackageUnitsWith(specification, package, property));
}

SpecificationUnitPtr FindPackageUnitWithId(const Specification& specification, const std::wstring& package,
                                           const std::wstring& id) {
  return First(specification.GetUnits(PackageUnitWithIdFilter(package, id)));
}

}  // namespace EnterpriseInstaller
