#include "app/console/installation_console_wizard.h"

#include <cstdio>

#include "app/application/app_errors.h"
#include "app/console/initialize_cmd_operation.h"
#include "app/console/log_issues_consumers.h"
#include "app/console/processor_cmd_logic.h"
#include "app/console/run_cancellation.h"
#include "app/console/run_failure_line.h"
#include "app/option_checks/verify_cmd_operation.h"
#include "app/settings_options/refine_cmd_help_operation.h"
#include "core/i18n/catalog.h"
#include "core/strings/text_conversion.h"
#include "installer/domain/retry/retry_policies.h"
#include "installer/framework/command_line/apply_cmd_operation.h"
#include "installer/framework/launch/check_launch_conditions_operation.h"
#include "installer/framework/operations/console_operation_sequence.h"
#include "installer/framework/report/file_report.h"
#include "app/log/log_directory.h"
#include "installer/operations/builders/installation_operation_builders.h"
#include "installer/framework/disk/update_disk_usage_operation.h"
#include "installer/operations/checks/check_http_proxy_operation.h"
#include "installer/operations/checks/check_installation_options_operation.h"
#include "installer/operations/checks/disable_inaccessible_components_operation.h"
#include "installer/operations/preparation/prepare_installation_files_operation.h"
#include "msi/install/null_messages_callback.h"
#include "installer/operations/checks/mark_external_components_operation.h"
#include "installer/operations/resolution/resolve_cache_directory_operation.h"
#include "installer/operations/resolution/resolve_http_proxy_operation.h"
#include "installer/operations/resolution/resolve_installation_files_operation.h"
#include "installer/operations/resolution/resolve_settings_operations.h"
#include "installer/operations/selection/component_selection_operations.h"
#include "installer/operations/setup/set_up_operations.h"
#include "app/injection/injected_data.h"
#include "logging/record/log.h"

namespace OrvaInstaller {
namespace {

using EnterpriseInstaller::OperationList;
using EnterpriseInstaller::OperationPtr;

}  // namespace

InstallationConsoleWizard::InstallationConsoleWizard(InstallerLogicPtr logic) : logic_(std::move(logic)) {
  const std::shared_ptr<OptionsProcessor> processor = logic_->GetOptionsProcessor();
  if (processor->HasOption("report-file")) {
    auto report = std::make_shared<FileReport>(processor->GetOption("report-file"));
    operationCallback_ = report;
    progressCallback_ = report;
  } else {
    operationCallback_ = std::make_shared<NullOperationCallback>();
    progressCallback_ = std::make_shared<EnterpriseInstaller::NullProgressCallback>();
  }
}

std::uint32_t InstallationConsoleWizard::Run() {
  try {
    Initialize();
    const std::shared_ptr<OptionsProcessor> processor = logic_->GetOptionsProcessor();
    if (processor->HasOption("help")) {
      const std::string help = Common::WideToUtf8String(processor->GetHelpText());
      Logging::LogString(Logging::INFORMATION, nullptr, help);
      std::fputs(help.c_str(), stdout);
      std::fflush(stdout);
      return 0;
    }
    CheckLaunchConditions();
    Prepare();
    CheckCommandLineOptions();
    Tune();
    CheckInstallationOpportunity();
    Install();
    return 0;
  } catch (const Common::Error& error) {
    Logging::LogError(nullptr, error);
    SayRunFailure(error);
    return error.GetCode();
  }
}

void InstallationConsoleWizard::RunOperations(const OperationList& operations) {
  ConsoleOperationSequence sequence(operationCallback_.get());
  for (const OperationPtr& operation : operations) sequence.Add(std::make_shared<CancellableOperation>(operation));
  sequence.Run();
}

void InstallationConsoleWizard::FailWhenCounted(std::uint32_t count, std::uint32_t code, const wchar_t* text) {
  if (count == 0) return;
  const Common::Error error(COMMON_ERROR_LOCATION, code, text);
  operationCallback_->OnError(error);
  throw error;
}

OperationPtr InstallationConsoleWizard::CreateResolveInstallationFilesOperation() {
  return std::make_shared<ResolveInstallationFilesOperation>(logic_, std::make_shared<ProcessorCmdLogic>(logic_),
                                                             *progressCallback_, CreateRetryPolicy());
}

std::shared_ptr<EnterpriseInstaller::QueryRetry> InstallationConsoleWizard::CreateRetryPolicy() {
  return std::make_shared<EnterpriseInstaller::UnattendedRetry>(10, 1000);
}

void InstallationConsoleWizard::RunInitialize(OperationPtr resolveFiles) {
  RunOperations({std::move(resolveFiles), std::make_shared<MarkExternalComponentsOperation>(logic_),
                 std::make_shared<RefineCmdHelpOperation<InstallerLogic>>(logic_),
                 std::make_shared<InitializeCmdOperation<InstallerLogic>>(logic_)});
}

void InstallationConsoleWizard::Initialize() {
  Logging::LogString(Logging::DEBUG_TRACE, nullptr, "InstallationConsoleWizard::Initialize");
  RunInitialize(CreateResolveInstallationFilesOperation());
}

void InstallationConsoleWizard::CheckLaunchConditions() {
  Logging::LogString(Logging::DEBUG_TRACE, nullptr, "InstallationConsoleWizard::CheckLaunchConditions");
  auto consumer = std::make_shared<LogIssuesConsumer>();
  RunOperations({std::make_shared<CheckLaunchConditionsOperation>(consumer)});
  FailWhenCounted(consumer->GetErrorCount(), kCriticalIssuesCode,
                  Common::GetLocalizedString(Common::Msg::AppCriticalIssuesFound));
}

void InstallationConsoleWizard::Prepare() {
  Logging::LogString(Logging::DEBUG_TRACE, nullptr, "InstallationConsoleWizard::Prepare");
  RunOperations({std::make_shared<SetUpOperation>(logic_)});
}

void InstallationConsoleWizard::CheckCommandLineOptions() {
  Logging::LogString(Logging::DEBUG_TRACE, nullptr, "InstallationConsoleWizard::CheckCommandLineOptions");
  auto consumer = std::make_shared<LogOptionsIssuesConsumer>();
  RunOperations({std::make_shared<VerifyCmdOperation<InstallerLogic>>(logic_, consumer)});
  FailWhenCounted(consumer->GetIssueCount(), kInvalidCommandLineCode,
                  Common::GetLocalizedString(Common::Msg::AppInvalidCommandLine));
}

void InstallationConsoleWizard::Tune() {
  Logging::LogString(Logging::DEBUG_TRACE, nullptr, "InstallationConsoleWizard::Tune");
  const std::shared_ptr<Injection::InjectedData> injected = logic_->GetInjectedData();
  RunOperations({std::make_shared<SelectInstalledComponentsOperation>(logic_),
                 std::make_shared<ApplyCmdOperation>(std::make_shared<ProcessorCmdLogic>(logic_)),
                 std::make_shared<DisableInaccessibleComponentsOperation>(logic_),
                 std::make_shared<SelectComponentsOperation>(logic_), std::make_shared<ResolveHttpProxyOperation>(logic_),
                 std::make_shared<CheckHttpProxyOperation>(logic_, true),
                 std::make_shared<ResolveRegistrationOperation>(
                     logic_, injected ? injected->GetRegistrationAddress() : std::string()),
                 std::make_shared<ResolveCacheDirectoryOperation>(logic_),
                 std::make_shared<ResolveServiceAccountOperation>(logic_),
                 std::make_shared<ResolveProductLanguageOperation>(logic_)});
}

void InstallationConsoleWizard::CheckInstallationOpportunity() {
  Logging::LogString(Logging::DEBUG_TRACE, nullptr, "InstallationConsoleWizard::CheckInstallationOpportunity");
  RunOperations({std::make_shared<UpdateDiskUsageOperation>(logic_)});
  auto consumer = std::make_shared<LogIssuesConsumer>();
  RunOperations({std::make_shared<CheckInstallationOptionsOperation>(logic_, consumer),
                 std::make_shared<CheckInstallationOptionsAgainOperation>(logic_, consumer)});
  FailWhenCounted(consumer->GetErrorCount(), kCriticalIssuesCode,
                  Common::GetLocalizedString(Common::Msg::AppCriticalIssuesFound));
}

void InstallationConsoleWizard::Install() {
  Logging::LogString(Logging::DEBUG_TRACE, nullptr, "InstallationConsoleWizard::Install");
  OperationList operations{std::make_shared<PrepareInstallationFilesOperation>(logic_, *progressCallback_)};
  operations.splice(operations.end(), CreateInstallPrerequisiteOperations(logic_, *progressCallback_, GetLogDirectory()));
  operations.splice(operations.end(),
                    CreateInstallMsiOperations(logic_, *progressCallback_,
                                               std::make_shared<EnterpriseInstaller::Msi::NullMessagesCallback>(),
                                               std::make_shared<EnterpriseInstaller::Msi::NullCancelHandler>(),
                                               GetLogDirectory()));
  RunOperations(operations);
}

}  // namespace OrvaInstaller
