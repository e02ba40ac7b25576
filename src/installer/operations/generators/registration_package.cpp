/*
 * Narrows the package's units that carry the registration property to the selected ones, and
 * answers whether the specification has any such unit.
 */
#include "installer/operations/generators/registration_package.h"

#include "installer/operations/properties/package_units.h"

namespace EnterpriseInstaller {

bool IsRegistrationPackage(SpecificationPtr specification, const std::wstring& package) {
  auto filter = SelectedUnitsFilter(specification, PackageUnitsWithFilter(package, kRegistersWithCloudProperty));
  return specification->HasUnits(filter);
}

}  // namespace EnterpriseInstaller
