/*
 * Opens the installation files, reads the specification from them and hands both to the logic.
 * Execute depends on its order: opening a source takes the certificate path, reading the units
 * takes the source, and Validate takes the version found in the units. The logic is initialised
 * last, so a failure on the way leaves it without the new files and specification, though it may
 * already hold the CA certificates.
 */
#include "installer/operations/resolution/resolve_installation_files_operation.h"

#include <utility>

#include "core/i18n/catalog.h"
#include "core/i18n/localized_catalog.h"
#include "core/strings/format.h"
#include "core/strings/version.h"
#include "files/paths/file_system_root.h"
#include "installer/domain/files/installation_files_by_location.h"
#include "installer/domain/files/web_installation_files_factory.h"
#include "installer/domain/keys/setting_values.h"
#include "installer/domain/keys/unit_names.h"
#include "installer/domain/settings/installation_files_unit_settings.h"
#include "installer/domain/specification/localized_specification.h"
#include "installer/domain/specification/units_xml.h"
#include "installer/domain/temporary/temporary_certificate_storage.h"
#include "installer/domain/text/installer_text.h"
#include "installer/domain/trust/debug_registry.h"
#include "installer/framework/system/saved_settings.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {

namespace {

constexpr char kInstallationFilesOption[] = "installation-files";
constexpr char kConfigurationFileOption[] = "configuration-file";
constexpr char kSkipCertVerificationOption[] = "skip-https-cert-verification";
constexpr std::uint32_t kInitializeStage = 0;

// The saved configuration, read through the file-system root; the file
// layer's error is raised unchanged.
EnterpriseInstaller::SpecificationPtr ReadConfigurationFile(const std::wstring& path) {
  // Declared before `file`, so it is destroyed after it; it is also the object that holds the
  // error when OpenI returns null.
  std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
  if (!root) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  std::unique_ptr<si_file> file(root->OpenI(path.c_str(), false));
  if (!file) throw root->TakeLastError();
  // A non-null file can still carry an error, so both tests are needed before the content is
  // parsed.
  if (file->HasError()) throw file->TakeLastError();
  return EnterpriseInstaller::ReadSpecification(*file);
}

}  // namespace

ResolveInstallationFilesOperation::ResolveInstallationFilesOperation(
    std::shared_ptr<InstallerLogicBase> logic, std::shared_ptr<CmdLogic> options,
    EnterpriseInstaller::ProgressCallback& progress, std::shared_ptr<EnterpriseInstaller::QueryRetry> retry,
    WebLocation webLocation)
    : logic_(std::move(logic)),
      options_(std::move(options)),
      progress_(progress),
      retry_(std::move(retry)),
      webLocation_(std::move(webLocation)) {
  // A missing `webLocation` is accepted here because Execute tests it before the call.
  if (!logic_ || !options_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

// Creates the certificate storage only when the logic has none, so a further run on the same logic
// reuses the existing one.
std::string ResolveInstallationFilesOperation::PrepareCaPath() {
  if (!logic_->GetCaCertificates()) {
    logic_->SetCaCertificates(std::make_shared<EnterpriseInstaller::TemporaryCertificateStorage>(false));
  }
  // The bundle is extracted either way; an empty path tells the sources not
  // to verify the server.
  if (options_->HasOption(kSkipCertVerificationOption)) return {};
  return logic_->GetCaCertificates()->GetPath();
}

void ResolveInstallationFilesOperation::Execute(EnterpriseInstaller::OperationHandler&) {
  progress_.SetStage(kInitializeStage, Common::GetLocalizedString(Common::Msg::StagePreparing),
                     EnterpriseInstaller::ProgressCallback::kSimulatedProgress);
  // Done before the source is chosen, since each of the three ways to open one takes this path;
  // the storage therefore exists for local files too.
  const std::string caPath = PrepareCaPath();

  EnterpriseInstaller::SpecificationPtr saved;
  std::wstring savedSource;
  if (options_->HasOption(kConfigurationFileOption)) {
    const std::wstring path = options_->GetOption(kConfigurationFileOption);
    Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("configuration file: '{0}'.", path));
    saved = ReadConfigurationFile(path);
    // A configuration without this unit is no error: `savedSource` stays empty, and the choice
    // below falls to the option or the web.
    if (const auto savedFiles = EnterpriseInstaller::InstallationFilesUnitSettings::Find(*saved)) {
      savedSource = savedFiles->Source();
      Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("path to the installation files from configuration file: '{0}'.", savedSource));
    }
  }

  std::shared_ptr<EnterpriseInstaller::InstallationFiles> files;
  // The order of the branches is the precedence: with the option set to "D:\setup" and a saved
  // source "E:\files", "D:\setup" is used. The option decides as soon as it is present, whereas a
  // saved source counts only when it is not empty.
  if (options_->HasOption(kInstallationFilesOption)) {
    files = EnterpriseInstaller::CreateInstallationFilesByLocation(options_->GetOption(kInstallationFilesOption),
                                                                   caPath, retry_);
  } else if (!savedSource.empty()) {
    files = EnterpriseInstaller::CreateInstallationFilesByLocation(savedSource, caPath, retry_);
  } else {
    // Calling an empty std::function would throw std::bad_function_call, hence the test; the
    // factory then gets an empty location.
    const std::wstring location = webLocation_ ? webLocation_() : std::wstring();
    files = EnterpriseInstaller::CreateWebInstallationFiles(location, caPath, retry_);
  }
  Logging::LogString(Logging::INFORMATION, nullptr,
                     Common::Format("installation files: '{0}'.", files->GetLocation(L"")));

  // The units always come from the installation files; a saved
  // configuration brings back only their settings.
  // One read of the document serves the local and the generation set.
  const std::shared_ptr<const EnterpriseInstaller::UnitsDocument> units =
      EnterpriseInstaller::ReadLocalizedUnits(files, Common::GetUILanguage());
  const EnterpriseInstaller::SpecificationPtr specification = units->NewSpecification();
  // Applied before the logic receives the specification, so that steps starting from the logic
  // already see the saved settings.
  if (saved) ApplySavedSettings(*saved, specification);
  Validate(*specification);
  // `files` is given up here, so whatever needs it, such as the log line and the reading of the
  // units, has to stay above this call.
  logic_->Initialize(std::move(files), std::move(specification), units);
}

void ResolveInstallationFilesOperation::Validate(const EnterpriseInstaller::Specification& specification) {
  const Common::Version own = Common::Version::FromString(EnterpriseInstaller::GetProductVersion());
  const Common::Version installer = Common::Version::FromNumbers(own.GetMajor(), own.GetMinor(), own.GetBuild(), 0);
  const Common::Version files = Common::Version::FromWideString(
      specification.Get(EnterpriseInstaller::kMetaInformationUnit)->GetProperty("version"));
  // Logged before the debug value is looked at, so that a mismatch let through by it can still be
  // seen in the log.
  Logging::LogString(Logging::INFORMATION, nullptr,
                     Common::Format("installer version: '{0}', installation files version: '{1}'.",
                                    installer.ToWideString(), files.ToWideString()));
  if (EnterpriseInstaller::ReadDebugRegistryValue("AllowAlienInstallationFiles") == EnterpriseInstaller::kTrueValue) {
    return;
  }
  if (installer.Compare(files) != 0) {
    const std::wstring text = Common::Format(Common::GetLocalizedString(Common::Msg::InstallationFilesVersionMismatch),
                                             installer.ToWideString(), files.ToWideString());
    throw Common::Error(COMMON_ERROR_LOCATION, kInstallationFilesVersionMismatchCode, text.c_str());
  }
}

}  // namespace OrvaInstaller
