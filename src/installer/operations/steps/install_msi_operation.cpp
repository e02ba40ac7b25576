/*
 * Runs the Windows Installer on one package and hands its result code to a handler. Execute asks
 * the mode service what to do, ends early when there is nothing to do, and otherwise builds the
 * property text, picks the result handler, runs the package and reports the code. Verb supplies
 * the wording for the log and the progress adapter, and Cancel works through cancelEvent_, which
 * the control receives before the run starts.
 */
#include "installer/operations/steps/install_msi_operation.h"

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "installer/domain/experts/installation_mode_service.h"
#include "installer/domain/text/installer_paths.h"
#include "installer/framework/operations/installation_result_handlers.h"
#include "installer/framework/system/vc_runtime.h"
#include "installer/operations/properties/common_msi_properties_generators_factory.h"
#include "installer/operations/properties/msi_properties_run.h"
#include "installer/operations/properties/msi_property_text.h"
#include "logging/record/log.h"
#include "msi/install/installation_control.h"
#include "core/installer/internal_error.h"
#include "msi/progress/msi_install_progress_adapter.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

// kModeNothing has no case here and also gets the installing verb, which Execute logs before it
// skips the package.
std::wstring Verb(std::uint32_t mode) {
  switch (mode) {
    case EI::kModeRepair:
      return Common::GetLocalizedString(Common::Msg::MsiVerbRepairing);
    case EI::kModeModify:
      return Common::GetLocalizedString(Common::Msg::MsiVerbModifying);
    case EI::kModeUpdate:
      return Common::GetLocalizedString(Common::Msg::MsiVerbUpdating);
    case EI::kModeUninstall:
      return Common::GetLocalizedString(Common::Msg::MsiVerbUninstalling);
    default:
      return Common::GetLocalizedString(Common::Msg::MsiVerbInstalling);
  }
}

}  // namespace

InstallMsiOperation::InstallMsiOperation(std::shared_ptr<InstallerLogicBase> logic, std::wstring packageName,
                                         std::wstring packagePath, EI::ProgressCallback* progress,
                                         std::shared_ptr<EI::Msi::MessagesCallback> messages,
                                         std::shared_ptr<EI::Msi::CancelHandler> cancelHandler, std::wstring logFolder)
    : logic_(std::move(logic)),
      packageName_(std::move(packageName)),
      packagePath_(std::move(packagePath)),
      progress_(progress),
      messages_(std::move(messages)),
      cancelHandler_(std::move(cancelHandler)),
      logFolder_(std::move(logFolder)),
      cancelEvent_(false, false) {
  // progress_ is a plain pointer that Execute dereferences without a further check, so null must
  // be stopped here. The three strings are not checked.
  if (!logic_ || progress_ == nullptr || !messages_ || !cancelHandler_) {
    throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
  }
}

void InstallMsiOperation::Execute(EI::OperationHandler&) {
  Logging::LogFormatted(nullptr, "package: '{0}'.", packageName_);
  Logging::LogFormatted(nullptr, "package path: '{0}'.", packagePath_);
  const auto modes = logic_->GetInstallationModeService();
  if (!modes) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
  // The lookup goes by package name, while the run and the log file name use the path, so both
  // must mean the same package.
  const std::uint32_t mode = modes->GetInstallationMode(packageName_);
  const std::wstring verb = Verb(mode);
  Logging::LogFormatted(nullptr, "installation mode: '{0}'.", verb);
  // Returning here means no properties are generated, no log is opened and no result handler is
  // called; the step ends without an error.
  if (mode == EI::kModeNothing) {
    Logging::LogMessage(nullptr, "Nothing to install from this package. Skipped.");
    return;
  }

  // The extension is kept in the log name: C:\Cache\a.msi with log folder C:\Logs gives
  // C:\Logs\a.msi.log.
  const std::wstring logPath = EI::CombinePath(logFolder_, EI::GetFileName(packagePath_)) + L".log";
  Logging::LogFormatted(nullptr, "log file path: '{0}'.", logPath);
  Logging::LogMessage(nullptr, "Generating properties...");
  const std::wstring commandLine = GenerateProperties(packageName_);

  // Made before the run, so that a missing kind stops before anything is
  // installed.
  const InstallationResultHandlers handlers = CreateInstallationResultHandlers(IsUniversalCrtAvailable);
  // Only removal has its own kind; repair, modify and update share MSI_INSTALL with a first
  // installation.
  const auto resultHandler =
      CreateInstallationResultHandler(handlers, mode == EI::kModeUninstall ? L"MSI_UNINSTALL" : L"MSI_INSTALL");
  if (!resultHandler) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);

  std::uint32_t result = 0;
  {
    // Declared before the control, which is prepared with it, so it is destroyed after the
    // control. The block also ends both before the result handler runs.
    EI::Msi::MsiInstallProgressAdapter adapter(*progress_, verb,
                                               Common::GetLocalizedString(Common::Msg::MsiRollingBack));
    EI::Msi::InstallationControlImpl control;
    control.Prepare(adapter, messages_, cancelHandler_, &cancelEvent_);
    const std::uint32_t logResult = control.EnableLog(logPath);
    // A log that cannot be enabled does not stop the installation; the code is only noted.
    if (logResult != 0) {
      Logging::LogMessage(nullptr, Common::Format(std::string("The Windows Installer log is not enabled: '{0}'."),
                                                  std::to_string(logResult)).c_str());
    }
    Logging::LogMessage(nullptr, "Running msi...");
    result = control.Install(packagePath_, commandLine);
  }
  Logging::LogMessage(nullptr, Common::Format(std::string("result: '{0}'."), std::to_string(result)).c_str());
  resultHandler->OnOperationFinished(EI::GetFileName(packagePath_).c_str(), result);
}

// Starts no installation. The specification supplies both the generator keys and the factory's
// input, so a missing one is stopped first.
std::wstring InstallMsiOperation::GenerateProperties(const std::wstring& packageName) {
  const auto specification = logic_->GetSpecification();
  if (!specification) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
  EI::CommonMsiPropertiesGeneratorsFactory factory(EI::kMsiPropertiesForInstallation, specification,
                                                   logic_->GetComponentExpert(), logic_->GetInstallationModeService());
  const EI::MsiProperties properties =
      EI::GenerateMsiProperties(factory, EI::GetMsiPropertiesGeneratorKeys(*specification), packageName);
  return EI::FormatMsiPropertiesText(properties);
}

}  // namespace OrvaInstaller
