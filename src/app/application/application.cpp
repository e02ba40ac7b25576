/*
 * Drives a run from the parsed command line to an exit code. Run wraps RunSteps and turns
 * exceptions into codes; RunSteps prepares language, options and log in a fixed order and then
 * hands over to the console or the graphical wizard. The graphical path has its own error
 * handling, which shows the failure in a second wizard, and it lets an outcome recorded in
 * RunEnding override the wizard's answer.
 */
#include "app/application/application.h"

#include <exception>

#include "app/application/app_errors.h"
#include "app/application/install_log_file_path.h"
#include "app/application/private_log_folder.h"
#include "app/application/user_groups_text.h"
#include "app/command_line/builtin_options.h"
#include "app/command_line/secret_options.h"
#include "app/console/run_failure_line.h"
#include "app/log/bootstrapper_log.h"
#include "app/log/log_directory.h"
#include "core/i18n/catalog.h"
#include "core/i18n/localized_catalog.h"
#include "core/i18n/ui_language.h"
#include "core/security/accounts_names.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "installer/domain/text/installer_text.h"
#include "installer/framework/system/install_log_dir.h"
#include "logging/record/log.h"

namespace OrvaInstaller {
// The command line is processed here, outside Run, so an exception from it leaves the constructor
// and is not turned into an exit code by Run.
Application::Application(const std::wstring& commandLine, RunEnding& ending)
    : processor_(CreateOptionsProcessor(commandLine)), ending_(ending) {}

std::uint32_t Application::Run() {
  try {
    return RunSteps();
  } catch (const Common::Error& error) {
    Logging::LogError(nullptr, error);
    SayRunFailure(error);
    return error.GetCode();
  } catch (const std::exception& error) {
    Logging::LogString(Logging::INFORMATION, nullptr, error.what());
    SayRunFailure(Common::Utf8ToWString(error.what()), kUnexpectedExceptionCode);
    return kUnexpectedExceptionCode;
  }
}

std::wstring Application::GetLogSafeCommandLine(const std::wstring& commandLine) {
  // Options the installation files declare later are not known yet: their values stay hidden.
  return MaskSecretCommandLine(commandLine, NamesOf(processor_->GetOptions()));
}

// The provider is added before any option is queried, and the log is set up before
// ApplyLanguageOption, which writes to it. Errors of the console wizard go straight to Run,
// without a second wizard.
std::uint32_t Application::RunSteps() {
  Common::ApplyRegistryUILanguage();
  processor_->Add(std::make_shared<InstallerOptionsProvider>());
  SetUpLog();
  ApplyLanguageOption();
  if (processor_->HasOption("quiet")) {
    std::unique_ptr<ConsoleWizardBase> wizard = CreateConsoleWizard();
    return wizard->Run();
  }
  return RunGuiWizard();
}

void Application::SetUpLog() {
  // Resolved once and kept: the default name contains the current second, so a second call could
  // name a different folder.
  const std::wstring folder =
      processor_->HasOption("log-dir") ? processor_->GetOption("log-dir") : EnterpriseInstaller::GetInstallLogFilePath();
  // The folder is created before it becomes the log directory, and both steps precede the first
  // log line.
  CreatePrivateLogFolder(folder);
  SetLogDirectory(folder);
  ConfigureBootstrapperLog();

  Logging::LogString(Logging::INFORMATION, nullptr, L"+-------------------+");
  Logging::LogString(Logging::INFORMATION, nullptr, L"|       Start       |");
  Logging::LogString(Logging::INFORMATION, nullptr, L"+-------------------+");
  Logging::LogString(Logging::INFORMATION, nullptr,
                     Common::Format(L"Executable file: '{0}', v.{1}", EnterpriseInstaller::GetModuleFilePath(),
                                    Common::Utf8ToWString(EnterpriseInstaller::GetProductVersion())));
  // The raw command line must not be logged, since it may hold passwords or tokens.
  Logging::LogString(
      Logging::INFORMATION, nullptr,
      Common::Format(L"Command line parameters: '{0}'", GetLogSafeCommandLine(processor_->GetCommandLine())));
  Logging::LogString(Logging::INFORMATION, nullptr, Common::Format(L"Logs directory: '{0}'", folder));
  const std::wstring user = Windows::GetCurrentUserName();
  Logging::LogString(Logging::INFORMATION, nullptr, Common::Format(L"Current user: '{0}'", user));
  Logging::LogString(Logging::INFORMATION, nullptr,
                     Common::Format(L"Current user's groups: '{0}'", GetUserGroupsText(user)));
}

void Application::ApplyLanguageOption() {
  if (processor_->HasOption("language")) {
    const std::string language = Common::WideToUtf8String(processor_->GetOption("language"));
    if (language != Common::GetUILanguage()) Common::SetUILanguage(language.c_str());
  }
  // Reads the language back, so the log shows the one in force rather than the one requested.
  Logging::LogString(Logging::INFORMATION, nullptr,
                     Common::Format(L"Language: '{0}'", Common::Utf8ToWString(Common::GetUILanguage())));
}

std::uint32_t Application::RunGuiWizard() {
  std::unique_ptr<GuiWizard> wizard = CreateWizard();
  try {
    const std::uint32_t code = wizard->Run();
    // A non-empty outcome means the run was asked to end from outside; its code then replaces the
    // wizard's, even if that was 0.
    const Common::Error ended = ending_.Outcome();
    return ended.IsEmpty() ? code : EndedFromOutside(ended);
  } catch (const Common::Error& error) {
    Logging::LogError(nullptr, error);
    // Nobody is left to read a second wizard.
    if (const Common::Error ended = ending_.Outcome(); !ended.IsEmpty()) return EndedFromOutside(ended);
    // This wizard only informs the user: its end code is ignored and the first error's code is
    // returned. If it throws, the exception reaches the handlers in Run.
    std::unique_ptr<GuiWizard> second = CreateWizard();
    // Looks for the cancel code with FindByCode, so a cancellation is shown as a plain text
    // instead of an error.
    if (!error.FindByCode(kCancelledByUserCode).IsEmpty())
      second->RunWithText(Common::GetLocalizedString(Common::Msg::AppOperationCanceledByUser));
    else
      second->RunWithError(error);
    return error.GetCode();
  }
}

std::uint32_t Application::EndedFromOutside(const Common::Error& outcome) {
  Logging::LogError(nullptr, outcome);
  SayRunFailure(outcome);
  return outcome.GetCode();
}

}  // namespace OrvaInstaller
