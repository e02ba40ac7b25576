#pragma once

// The unit lookups the property generators share: the units of one package (those whose "msi.package" is the package name).

#include <memory>
#include <string>
#include <vector>

#include "installer/domain/experts/component_properties.h"
#include "installer/domain/filters/property_filter.h"
#include "installer/domain/specification/specification.h"

namespace EnterpriseInstaller {


// The package's units that have the property.
std::shared_ptr<PropertyFilter> PackageUnitsWithFilter(const std::wstring& package, const std::string& property);
// The package's unit with the id.
std::shared_ptr<PropertyFilter> PackageUnitWithIdFilter(const std::wstring& package, const std::wstring& id);
// The filter's units that are selected: the filter asked first, then the
// selection made from the specification.
UnitFilterPtr SelectedUnitsFilter(SpecificationPtr specification, std::shared_ptr<PropertyFilter> filter);

// The package's units that have the property, in the specification's order.
std::vector<SpecificationUnitPtr> GetPackageUnitsWith(const Specification& specification,
                                                      const std::wstring& package, const std::string& property);
// The first of them, null when there is none.
SpecificationUnitPtr FindFirstPackageUnitWith(const Specification& specification, const std::wstring& package,
                                              const std::string& property);
// The first of the package's units with the id, null when there is none.
SpecificationUnitPtr FindPackageUnitWithId(const Specification& specification, const std::wstring& package,
                                           const std::wstring& id);

}  // namespace EnterpriseInstaller
