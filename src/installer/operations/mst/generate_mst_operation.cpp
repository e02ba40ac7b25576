/*
 * Derives .mst files by editing a scratch copy of each package and letting the Windows Installer
 * compute the difference. Execute switches the logic to the transform set and walks its
 * repository; GeneratePackageTransform then runs the steps for one package, which hand results to
 * each other only through files in the cache folder. The script and property steps change the same
 * copy, so both must be done with it before WriteTransform compares it. Errors leave as
 * exceptions, so a failing step skips the rest of its package and all packages after it.
 */
#include "installer/operations/mst/generate_mst_operation.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/installer/internal_error.h"
#include "core/strings/format.h"
#include "files/paths/file_system_root.h"
#include "files/paths/file_utilities.h"
#include "installer/domain/keys/setting_values.h"
#include "installer/domain/settings/installation_files_unit_settings.h"
#include "installer/domain/settings/registration_unit_settings.h"
#include "installer/domain/text/installer_paths.h"
#include "installer/framework/logic/mst_mode_scope.h"
#include "installer/operations/generators/registration_package.h"
#include "installer/operations/properties/common_msi_properties_generators_factory.h"
#include "installer/operations/properties/msi_properties_run.h"
#include "logging/record/log.h"
#include "msi/install/win_api.h"
#include "msi/package/msi_package.h"
#include "msi/simple_db/msi_handle_holder.h"
#include "msi/simple_db/msi_queries_factory.h"
#include "platform/msi/msi_database.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;
using MsiApi::HandleHolder;

// One fixed name serves every package in turn, so the packages have to be processed one after the
// other.
constexpr wchar_t kWorkingCopyName[] = L"temp.msi";
constexpr wchar_t kTransformExtension[] = L".mst";
constexpr wchar_t kPropertyTable[] = L"Property";
constexpr wchar_t kPropertyColumn[] = L"Property";
constexpr wchar_t kValueColumn[] = L"Value";
constexpr wchar_t kHiddenPropertiesName[] = L"MsiHiddenProperties";
constexpr std::uint64_t kCopyBlock = 65536;

void LogMstLine(const std::wstring& line) { Logging::LogString(Logging::INFORMATION, nullptr, line); }

// Every status but success throws, so a caller that accepts another one, as WriteTransform does
// with ERROR_NO_DATA, must test for it before calling this.
void ThrowIfMstStepFailed(std::uint32_t status) {
  if (status == Platform::Win32::ERROR_SUCCESS) return;
  Common::Error error(COMMON_ERROR_LOCATION, kMstGenerationFailedCode,
                      Common::GetLocalizedString(Common::Msg::MstGenerationFailed));
  error.AddWindowsError(status);
  throw error;
}

// The caller owns the returned directory, which is never null: a folder that cannot be opened
// throws the error taken from the root.
std::unique_ptr<rio_dir> OpenCacheFolder(const std::wstring& folder) {
  std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
  if (!root) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
  std::unique_ptr<rio_dir> directory(root->OpenDir(folder.c_str()));
  if (!directory) throw root->TakeLastError();
  return directory;
}

// The value of a Property row; nothing when there is none.
std::optional<std::wstring> PropertyValue(SimpleDB::QueriesFactory& database, const std::wstring& name) {
  auto select = database.CreateSelectQueryBuilder(kPropertyTable);
  select->AddColumn(kValueColumn);
  select->Where(kPropertyColumn, name);
  auto cursor = select->GetQuery()->OpenCursor();
  // No row and a row with text are kept apart here because WriteProperty chooses between update
  // and insert by this result.
  if (!cursor->IsValid()) return std::nullopt;
  return cursor->GetTextValue(0);
}

// A non-empty value replaces or adds the row, an empty one removes it.
void WriteProperty(SimpleDB::QueriesFactory& database, const std::wstring& name, const std::wstring& value) {
  // The Value column of the Property table does not accept an empty text, and the Windows
  // Installer reads a property without a row as empty, so deleting the row is the way to clear it.
  if (value.empty()) {
    auto remove = database.CreateDeleteQueryBuilder(kPropertyTable);
    remove->Where(kPropertyColumn, name);
    remove->GetQuery()->Execute();
  } else if (PropertyValue(database, name)) {
    // The property name is the table's primary key, so a second row with the same name would be
    // refused; an existing row has to be updated instead.
    auto update = database.CreateUpdateQueryBuilder(kPropertyTable);
    update->Set(kValueColumn, value);
    update->Where(kPropertyColumn, name);
    update->GetQuery()->Execute();
  } else {
    auto insert = database.CreateInsertQueryBuilder(kPropertyTable);
    insert->AddValue(kPropertyColumn, name);
    insert->AddValue(kValueColumn, value);
    insert->GetQuery()->Execute();
  }
}

// The package's list with the names added that it lacks.
std::wstring MergedHiddenList(const std::wstring& list, const std::vector<std::wstring>& names) {
  // For the list "A;B" and the names B and C, the loop collects A and B, then B is skipped and C
  // appended, which gives "A;B;C". The existing text is kept as it is and only extended.
  std::set<std::wstring> present;
  std::wstring merged = list;
  for (std::size_t start = 0; start <= list.size();) {
    // The last name has no semicolon after it: find then returns npos, which min cuts to the
    // list's size, and the next start lies beyond the size and ends the loop.
    const std::size_t end = std::min(list.find(L';', start), list.size());
    present.insert(list.substr(start, end - start));
    start = end + 1;
  }
  for (const std::wstring& name : names) {
    // The insertion doubles as the duplicate test, so a name that occurs twice in names is also
    // appended only once.
    if (!present.insert(name).second) continue;
    merged += (merged.empty() ? L"" : L";") + name;
  }
  return merged;
}

}  // namespace

GenerateMstOperation::GenerateMstOperation(std::shared_ptr<InstallerLogicBase> logic, EI::ProgressCallback* progress)
    : logic_(std::move(logic)), progress_(progress) {
  // The member is tested, not the parameter, which is already empty after the move.
  if (!logic_ || progress_ == nullptr) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
}

void GenerateMstOperation::Execute(EI::OperationHandler&) {
  progress_->SetStage(kMstGenerationStage, Common::GetLocalizedString(Common::Msg::MstGenerating), 1);
  // Must come before the specification and the repository are fetched, and stay alive through the
  // loop, because the steps below ask logic_ for the specification again and need the one of the
  // transform set.
  MstModeScope mst(logic_);
  const std::wstring folder = EI::InstallationFilesUnitSettings::Get(*logic_->GetSpecification()).CacheDirectory();
  const auto repository = logic_->GetPackageRepository();
  if (!repository) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
  for (auto packages = repository->GetPackages(); packages->IsValid(); packages->Next()) {
    GeneratePackageTransform(folder, packages->Value()->GetName());
  }
}

// Runs the steps for one package in their required order. The original package is only read, since
// it is the reference for the comparison; all changes go to the working copy. Removal comes last
// and is reached only when every step before it has returned.
void GenerateMstOperation::GeneratePackageTransform(const std::wstring& folder, const std::wstring& package) {
  const std::wstring packagePath = EI::CombinePath(folder, package);
  const std::wstring workingCopy = EI::CombinePath(folder, kWorkingCopyName);
  const std::wstring transform = packagePath + kTransformExtension;
  LogMstLine(Common::Format(L"original msi file: '{0}'.", packagePath));
  CopyToWorkingCopy(folder, package);
  AddRegistrationScript(workingCopy, package);
  AddProperties(workingCopy, package);
  LogMstLine(Common::Format(L"Generating file: '{0}'...", transform));
  WriteTransform(packagePath, workingCopy, transform);
  RemoveWorkingCopy(folder);
}

// Source and target are local, so both file objects are gone on return, before the later steps
// open the copy through the Windows Installer.
void GenerateMstOperation::CopyToWorkingCopy(const std::wstring& folder, const std::wstring& package) {
  const std::unique_ptr<rio_dir> directory = OpenCacheFolder(folder);
  std::unique_ptr<si_file> source(directory->OpenI(package.c_str(), false));
  if (!source) throw directory->TakeLastError();
  std::unique_ptr<rio_file> target(directory->CreateIO(kWorkingCopyName, false, nullptr));
  if (!target) throw directory->TakeLastError();
  std::uint64_t copied = 0;
  // The copy reports failure through its return value and not by throwing, so the value has to be
  // turned into an exception here; otherwise the next steps would work on an incomplete package.
  if (Common::Error error = SimpleCopyFile(source.get(), target.get(), copied, kCopyBlock); error.IsSet()) throw error;
}

// Adds the script file to the copy's Binary table. A package that does not register, another
// registration mode, and a missing or empty script or binary name all return early without an
// error, and the package then continues with AddProperties.
void GenerateMstOperation::AddRegistrationScript(const std::wstring& workingCopy, const std::wstring& package) {
  const EI::SpecificationPtr specification = logic_->GetSpecification();
  if (!EI::IsRegistrationPackage(specification, package)) return;
  const auto registration = EI::RegistrationUnitSettings::Find(*specification);
  if (!registration || registration->Mode() != EI::kRegistrationScript) return;
  const auto& unit = registration->Unit();
  if (!unit->HasProperty(EI::RegistrationUnitSettings::kScript) ||
      !unit->HasProperty(EI::RegistrationUnitSettings::kScriptBinary)) {
    return;
  }
  const std::wstring script = registration->Script();
  const std::wstring binary = registration->ScriptBinary();
  if (script.empty() || binary.empty()) return;
  LogMstLine(Common::Format(L"Add the registration script into Binary Table (file: '{0}', binary: '{1}').", script, binary));
  HandleHolder database;
  // In transacted mode changes are kept only by an explicit commit; without the one below, the
  // loaded script would be lost when the database is closed.
  ThrowIfMstStepFailed(Platform::MsiOpenDatabase(workingCopy, Platform::Win32::MSIDBOPEN_TRANSACT, database.Out()));
  MsiApi::CreatePackage(MsiApi::CreateWinApi())->LoadFileToBinaryTable(database.Get(), script, binary);
  ThrowIfMstStepFailed(Platform::MsiDatabaseCommit(database.Get()));
}

// Writes the generated properties in the order the generators give them, so when a name occurs
// twice the later value wins. Names of hidden properties are collected on the way and written in
// one go at the end.
void GenerateMstOperation::AddProperties(const std::wstring& workingCopy, const std::wstring& package) {
  SimpleDB::Msi::QueriesFactory database(workingCopy, false);
  LogMstLine(L"Add properties into Property Table.");
  const EI::SpecificationPtr specification = logic_->GetSpecification();
  EI::CommonMsiPropertiesGeneratorsFactory factory(EI::kMsiPropertiesForTransform, specification,
                                                   logic_->GetComponentExpert(), logic_->GetInstallationModeService());
  std::vector<std::wstring> hidden;
  for (const EI::MsiProperty& property :
       EI::GenerateMsiProperties(factory, EI::GetMsiPropertiesGeneratorKeys(*specification), package)) {
    WriteProperty(database, property.name, property.value);
    // A hidden property with an empty value has just had its row removed, so there is no value to
    // keep out of the log.
    if (property.hidden && !property.value.empty()) hidden.push_back(property.name);
  }
  // The list is read after the loop, so it includes whatever the loop may have written to that
  // row, and the merge extends it instead of replacing it. With no hidden names the row stays
  // untouched.
  if (!hidden.empty()) {
    WriteProperty(database, kHiddenPropertiesName,
                  MergedHiddenList(PropertyValue(database, kHiddenPropertiesName).value_or(L""), hidden));
  }
}

void GenerateMstOperation::WriteTransform(const std::wstring& packagePath, const std::wstring& workingCopy,
                                          const std::wstring& transform) {
  HandleHolder reference;
  HandleHolder changed;
  ThrowIfMstStepFailed(Platform::MsiOpenDatabase(packagePath, Platform::Win32::MSIDBOPEN_READONLY, reference.Out()));
  ThrowIfMstStepFailed(Platform::MsiOpenDatabase(workingCopy, Platform::Win32::MSIDBOPEN_READONLY, changed.Out()));
  // The changed database comes first and the reference second: the transform leads from the second
  // to the first, and swapping them would produce one that undoes the changes.
  const std::uint32_t status =
      Platform::MsiDatabaseGenerateTransform(changed.Get(), reference.Get(), transform.c_str(), 0, 0);
  // Tested before ThrowIfMstStepFailed, which would turn this outcome into an error. The summary
  // step is skipped as well, since there is no file to describe.
  if (status == Platform::Win32::ERROR_NO_DATA) {
    LogMstLine(Common::Format(L"The package needs no changes: no .mst file is written for '{0}'.", packagePath));
    return;
  }
  ThrowIfMstStepFailed(status);
  // Works on the transform file just written, so it has to follow the generation. The two zeros
  // mean that no error conditions are suppressed and no validation is demanded when the transform
  // is applied.
  ThrowIfMstStepFailed(Platform::MsiCreateTransformSummaryInfo(changed.Get(), reference.Get(), transform.c_str(), 0, 0));
}

void GenerateMstOperation::RemoveWorkingCopy(const std::wstring& folder) {
  const std::unique_ptr<rio_dir> directory = OpenCacheFolder(folder);
  directory->Remove(kWorkingCopyName);
  // The outcome of Remove is read from the directory's error state; without this check a leftover
  // copy would go unnoticed.
  if (directory->HasError()) throw directory->TakeLastError();
}

}  // namespace OrvaInstaller
