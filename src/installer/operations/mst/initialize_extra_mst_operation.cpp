/*
 * Prepares the second transform set from an installer packed inside the current installation
 * files. Execute looks up the name, extracts that file and passes the resulting path on as a ZIP
 * source, keeping no state beyond logic_. A missing name is a normal case that ends quietly, while
 * a missing specification or missing installation files raise an internal error.
 */
#include "installer/operations/mst/initialize_extra_mst_operation.h"

#include <utility>

#include "core/installer/internal_error.h"
#include "core/strings/format.h"
#include "installer/domain/files/zip_installation_files.h"
#include "installer/domain/keys/component_ids.h"
#include "logging/record/log.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

constexpr char kExeFilesProperty[] = "exe.files";

void LogExtraMstLine(const std::wstring& line) { Logging::LogString(Logging::INFORMATION, nullptr, line); }

}  // namespace

InitializeExtraMstOperation::InitializeExtraMstOperation(std::shared_ptr<InstallerLogicBase> logic)
    : logic_(std::move(logic)) {
  if (!logic_) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
}

void InitializeExtraMstOperation::Execute(EI::OperationHandler&) {
  const EI::SpecificationPtr specification = logic_->GetSpecification();
  if (!specification) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
  const EI::SpecificationUnitPtr unit = specification->Find(EI::kRemoteInstallationId);
  // The unit is tested before its property, and the property before it is read, so neither lookup
  // is made on something absent.
  if (!unit || !unit->HasProperty(kExeFilesProperty)) {
    LogExtraMstLine(L"Skipped.");
    return;
  }
  const std::wstring name = unit->GetProperty(kExeFilesProperty);
  LogExtraMstLine(Common::Format(L"32-bit installer file name: '{0}'.", name));
  if (name.empty()) {
    LogExtraMstLine(L"Skipped.");
    return;
  }
  const auto files = logic_->GetInstallationFiles();
  // Checked only once there is something to extract, so a skipped run does not need installation
  // files.
  if (!files) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
  const std::wstring path = files->Extract(name, nullptr);
  LogExtraMstLine(Common::Format(L"extra files path: '{0}'.", path));
  logic_->InitializeExtraMst(std::make_shared<EI::ZipInstallationFiles>(path));
}

}  // namespace OrvaInstaller
