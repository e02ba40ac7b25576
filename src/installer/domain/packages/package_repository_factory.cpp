#include "installer/domain/packages/package_repository_factory.h"

#include <set>
#include <string>

#include "core/installer/internal_error.h"
#include "msi/package/sqlite_package.h"
#include "msi/simple_db/sqlite_queries_factory.h"

namespace EnterpriseInstaller {

namespace {

constexpr char kPackageProperty[] = "msi.package";

// Ordered and without duplicates, so that each database is opened once and
// a feature declared twice goes to the package whose name sorts first.
std::set<std::wstring> PackageNames(const Specification& specification) {
  std::set<std::wstring> names;
  for (const auto& unit : specification.GetUnits(nullptr)) {
    if (unit->HasProperty(kPackageProperty)) names.insert(unit->GetProperty(kPackageProperty));
  }
  return names;
}

}  // namespace

std::shared_ptr<Msi::PackageRepository> CreatePackageRepository(std::shared_ptr<InstallationFiles> files,
                                                                SpecificationPtr specification) {
  if (!files || !specification) throw MakeInternalError(COMMON_ERROR_LOCATION);
  auto repository = std::make_shared<Msi::PackageRepositoryImpl>();
  for (const std::wstring& name : PackageNames(*specification)) {
    const std::wstring path = files->Extract(name + L".db", nullptr);
    auto factory = std::make_shared<SimpleDB::Sqlite::QueriesFactory>(path, true);
    repository->AddPackage(name, std::make_shared<Msi::SqlitePackage>(name, factory));
  }
  return repository;
}

}  // namespace EnterpriseInstaller
