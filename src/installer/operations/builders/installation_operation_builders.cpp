/*
 * Turns the current specification and package repository into lists of operations for the install
 * batch; nothing is installed here. Prerequisites come from the selected units that carry a
 * command line, MSI steps from the packages in the repository. Both builders pass the shared
 * logic, the progress callback and the log folder on to each operation. The MSI builder gets its
 * names and paths from ListMsiPackageFiles, which can also be called alone.
 */
#include "installer/operations/builders/installation_operation_builders.h"

#include "core/strings/format.h"
#include "installer/domain/selection/selection_filter.h"
#include "installer/domain/settings/installation_files_unit_settings.h"
#include "installer/framework/operations/installation_result_handlers.h"
#include "installer/operations/prerequisites/install_prerequisite_operation.h"
#include "installer/framework/system/vc_runtime.h"
#include "installer/operations/steps/install_msi_operation.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"
#include "msi/package/package_repository.h"

namespace OrvaInstaller {

namespace {

namespace EI = EnterpriseInstaller;

// "C:\cache" and "a.msi" give "C:\cache\a.msi", and "C:\cache\" gives the same. An empty directory
// yields the bare name, since a separator in front would point at the root of the drive.
std::wstring JoinCachePath(const std::wstring& directory, const std::wstring& name) {
  if (directory.empty() || directory.back() == L'\\' || directory.back() == L'/') return directory + name;
  return directory + L'\\' + name;
}

}  // namespace

EI::OperationList CreateInstallPrerequisiteOperations(const std::shared_ptr<InstallerLogicBase>& logic,
                                                      EI::ProgressCallback& progress,
                                                      const std::wstring& logDirectory) {
  if (!logic) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
  const EI::SpecificationPtr specification = logic->GetSpecification();
  // A unit must pass both conditions: it is selected, and it has the property "exe.commandLine".
  // That is why the command line can be read below without a check of its own.
  const auto units =
      specification->GetUnits(EI::CreateSelectedWithPropertyFilter(EI::CreateSelection(specification), "exe.commandLine"));
  Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("count of prerequisites: '{0}'.", units.size()));
  // The set of handlers is built once and serves all units in the loop. IsUniversalCrtAvailable is
  // passed as a function and is not called at this point.
  const InstallationResultHandlers handlers = CreateInstallationResultHandlers(&IsUniversalCrtAvailable);
  EI::OperationList operations;
  for (const auto& unit : units) {
    // The properties are read while the list is built, so a unit lacking one raises here and the
    // caller gets no partial list.
    const std::wstring title = unit->GetProperty("exe.title");
    const std::wstring handlerName = unit->GetProperty("exe.resultHandler");
    const std::wstring commandLine = unit->GetProperty("exe.commandLine");
    Logging::LogString(Logging::INFORMATION, nullptr,
                       Common::Format("Scheduling install prerequisite operation:\n  Title: '{0}'\n  Result handler: "
                                      "'{1}'\n  Command line: '{2}'",
                                      title, handlerName, commandLine));
    // The handler name is resolved to a handler now, when the operation is created, and not when
    // it runs.
    operations.push_back(std::make_shared<InstallPrerequisiteOperation>(
        logic, title, commandLine, progress, CreateInstallationResultHandler(handlers, handlerName), logDirectory));
  }
  return operations;
}

std::vector<MsiPackageFile> ListMsiPackageFiles(InstallerLogicBase& logic) {
  // Read before the repository is asked for, so a missing cache directory raises even when there
  // are no packages.
  const std::wstring cacheDirectory = EI::InstallationFilesUnitSettings::Get(*logic.GetSpecification()).CacheDirectory();
  const auto repository = logic.GetPackageRepository();
  if (!repository) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
  std::vector<MsiPackageFile> files;
  for (auto packages = repository->GetPackages(); packages->IsValid(); packages->Next()) {
    // The name serves twice: it identifies the package and is also its file name in the cache
    // directory. Whether the file exists is not checked here.
    const std::wstring name = packages->Value()->GetName();
    files.push_back({name, JoinCachePath(cacheDirectory, name)});
  }
  return files;
}

EI::OperationList CreateInstallMsiOperations(const std::shared_ptr<InstallerLogicBase>& logic,
                                             EI::ProgressCallback& progress,
                                             const std::shared_ptr<EI::Msi::MessagesCallback>& messages,
                                             const std::shared_ptr<EI::Msi::CancelHandler>& cancelHandler,
                                             const std::wstring& logDirectory) {
  // The null test must come before ListMsiPackageFiles, which takes the logic by reference.
  if (!logic) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
  EI::OperationList operations;
  for (const MsiPackageFile& file : ListMsiPackageFiles(*logic)) {
    // An empty repository leaves the list empty, which is not an error. Unlike the prerequisite
    // operations, these take the progress callback as a pointer.
    operations.push_back(std::make_shared<InstallMsiOperation>(logic, file.name, file.path, &progress, messages,
                                                               cancelHandler, logDirectory));
  }
  return operations;
}

}  // namespace OrvaInstaller
