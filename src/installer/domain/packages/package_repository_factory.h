#pragma once

#include <memory>

#include "installer/domain/files/installation_files.h"
#include "installer/domain/specification/specification.h"
#include "msi/package/package_repository.h"

namespace EnterpriseInstaller {

// The packages that the units name in "msi.package", each read from the
// "<name>.db" copy of its tables in the installation files. A database that
// cannot be had or opened ends the building with its error.
std::shared_ptr<Msi::PackageRepository> CreatePackageRepository(std::shared_ptr<InstallationFiles> files,
                                                                SpecificationPtr specification);

}  // namespace EnterpriseInstaller
