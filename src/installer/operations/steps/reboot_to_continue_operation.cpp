/*
 * Saves the configuration, registers the installer to start again and restarts the machine.
 * Execute works in that order because each stage relies on the one before: the registered
 * arguments name the saved file, and the restart is of use only once they are registered. A stage
 * that throws stops the later ones, so a failed save leads to no restart. SaveSpecification and
 * BuildContinueArguments both read the specification from the logic object.
 */
#include "installer/operations/steps/reboot_to_continue_operation.h"

#include <utility>

#include "core/installer/internal_error.h"
#include "core/strings/command_line_quoting.h"
#include "core/strings/format.h"
#include "files/paths/file_system_root.h"
#include "installer/domain/settings/product_unit_settings.h"
#include "installer/domain/specification/units_xml.h"
#include "installer/domain/text/installer_paths.h"
#include "installer/framework/reboot/reboot.h"
#include "logging/record/log.h"
#include "platform/files/file_names.h"
#include "platform/system/last_error.h"

namespace OrvaInstaller {
namespace {

constexpr wchar_t kConfigurationFileName[] = L"config.xml";
constexpr char kReportFileOption[] = "report-file";

void LogLine(const std::wstring& line) { Logging::LogString(Logging::INFORMATION, nullptr, line); }

}  // namespace

RebootToContinueOperation::RebootToContinueOperation(std::shared_ptr<InstallerLogicBase> logic,
                                                     std::shared_ptr<CmdLogic> options, std::wstring logFolder,
                                                     std::wstring runOnceName)
    : logic_(std::move(logic)),
      options_(std::move(options)),
      logFolder_(std::move(logFolder)),
      runOnceName_(std::move(runOnceName)) {
  if (!logic_ || !options_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

// The file is created through logFolder_ but restricted through path, so path must be logFolder_
// joined with kConfigurationFileName, as Execute passes it. Each failed open raises the error of
// the object that was asked for it.
void RebootToContinueOperation::SaveSpecification(const std::wstring& path) {
  std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
  if (!root) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  std::unique_ptr<rio_dir> folder(root->OpenDir(logFolder_.c_str()));
  if (!folder) throw root->TakeLastError();
  std::unique_ptr<rio_file> file(folder->CreateIO(kConfigurationFileName, false, nullptr));
  if (!file) throw folder->TakeLastError();
  // A file object can come back and still carry an error, so a non-null pointer is not enough.
  if (file->HasError()) throw file->TakeLastError();
  // Before the first byte is written: the saved settings name accounts and hosts.
  if (!Platform::MakeFilePrivateW(path.c_str())) {
    Common::Error error = EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
    error.AddWindowsError(Platform::GetLastError());
    throw error;
  }
  EnterpriseInstaller::WriteUnitsToFile(*logic_->GetSpecification(), *file, true);
}

// With C:\Logs\config.xml, language en and no report file the result is --continue
// --configuration-file="C:\Logs\config.xml" --language=en. Without a product unit, or with an
// empty language, the language option is left out.
std::wstring RebootToContinueOperation::BuildContinueArguments(const std::wstring& configurationFile) {
  std::wstring arguments = L"--continue --configuration-file=" + Common::EncloseCommandLineArgument(configurationFile);
  if (const auto product = EnterpriseInstaller::ProductUnitSettings::Find(*logic_->GetSpecification())) {
    // A language code needs no quotes; anything else gets them.
    if (const std::wstring language = product->Language(); !language.empty()) {
      arguments += L" " + Common::QuoteCommandLineArgument(L"--language=" + language);
    }
  }
  if (options_->HasOption(kReportFileOption)) {
    arguments += L" --report-file=" + Common::EncloseCommandLineArgument(options_->GetOption(kReportFileOption));
  }
  return arguments;
}

void RebootToContinueOperation::Execute(EnterpriseInstaller::OperationHandler&) {
  const std::wstring path = EnterpriseInstaller::CombinePath(logFolder_, kConfigurationFileName);
  LogLine(Common::Format(L"Save the configuration in file '{0}'.", path));
  SaveSpecification(path);

  LogLine(L"Schedule start of the installer after the reboot.");
  const std::wstring arguments = BuildContinueArguments(path);
  LogLine(Common::Format(L"options: '{0}'.", arguments));
  // Must come before Reboot: after the restart nothing else here would start the installer again.
  EnterpriseInstaller::RegisterRunOnce(runOnceName_, arguments);

  LogLine(L"Reboot the system.");
  EnterpriseInstaller::Reboot();
}

}  // namespace OrvaInstaller
