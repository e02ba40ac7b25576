/*
 * Builds the table of steps that the console wizard runs. Each step gets a trace text and a
 * function that makes its operation list, and the checking steps also get an issue count with the
 * code and text of their failure. Building the table executes no operation: the lists are made
 * when the wizard reaches the step. Operations hand their results on through the shared logic, so
 * the order of steps, and of operations within a list, matters.
 */
#include "app/console/unattended_run.h"

#include "app/application/app_errors.h"
#include "app/console/initialize_cmd_operation.h"
#include "app/console/log_issues_consumers.h"
#include "app/log/log_directory.h"
#include "app/option_checks/verify_cmd_operation.h"
#include "app/settings_options/refine_cmd_help_operation.h"
#include "cloud/installation_files/resolve_installation_files_cloud_operation.h"
#include "cloud/protection/check_anti_tamper_protection_operation.h"
#include "cloud/registration_address/resolve_registration_address_operation.h"
#include "cloud/registration_check/check_cloud_registration_operation.h"
#include "core/installer/internal_error.h"
#include "installer/domain/retry/retry_policies.h"
#include "installer/framework/command_line/apply_cmd_operation.h"
#include "installer/framework/disk/update_disk_usage_operation.h"
#include "installer/framework/launch/check_launch_conditions_operation.h"
#include "installer/operations/builders/installation_operation_builders.h"
#include "installer/operations/checks/check_http_proxy_operation.h"
#include "installer/operations/checks/check_installation_options_operation.h"
#include "installer/operations/checks/disable_inaccessible_components_operation.h"
#include "installer/operations/checks/mark_external_components_operation.h"
#include "installer/operations/preparation/prepare_installation_files_operation.h"
#include "installer/operations/resolution/resolve_cache_directory_operation.h"
#include "installer/operations/resolution/resolve_http_proxy_operation.h"
#include "installer/operations/resolution/resolve_settings_operations.h"
#include "installer/operations/selection/component_selection_operations.h"
#include "installer/operations/setup/set_up_operations.h"
#include "installer/operations/steps/resolve_white_labeling_operation.h"
#include "msi/install/null_messages_callback.h"

namespace OrvaInstaller {
namespace {

using EnterpriseInstaller::OperationList;

// 10 attempts, 1 s apart.
std::shared_ptr<EnterpriseInstaller::QueryRetry> UnattendedResolutionRetry() {
  return std::make_shared<EnterpriseInstaller::UnattendedRetry>(10, 1000);
}

}  // namespace

// The progress callback is kept by address and must outlive the returned steps and the operations
// they make. The step functions are meant to be called once each, in the wizard's order, because
// the issue counters are never reset.
UnattendedSteps CreateUnattendedSteps(const UnattendedRunInputs& inputs,
                                      EnterpriseInstaller::ProgressCallback& progress) {
  // Checked here, once, because the step functions use these inputs later without a test of their
  // own. The injected address is not checked.
  if (!inputs.logic || !inputs.registrations || !inputs.processor || !inputs.options)
    throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  // The step functions run after this call has returned, so they capture this copy by value and do
  // not depend on the caller's object.
  const UnattendedRunInputs in = inputs;
  EnterpriseInstaller::ProgressCallback* const progressCallback = &progress;
  UnattendedSteps steps;

  steps.initialize.trace = "OrvaConsoleWizard::Initialize";
  steps.initialize.operations = [in, progressCallback]() -> OperationList {
    // InitializeCmdOperation reads the logic's specification when it executes and declares its
    // settings as options, so it has to follow the operation that resolves the installation files.
    // Moved ahead of it, it would declare options from whatever specification the logic held
    // before.
    return {std::make_shared<ResolveInstallationFilesCloudOperation>(in.logic, in.options, *progressCallback,
                                                                     UnattendedResolutionRetry(), in.injectedAddress),
            std::make_shared<MarkExternalComponentsOperation>(in.logic),
            std::make_shared<RefineCmdHelpOperation>(in.logic),
            std::make_shared<InitializeCmdOperation>(in.processor, in.logic)};
  };

  // Made outside the step function because two closures share it: the operation fills it and the
  // count below reads it. A consumer made inside the list would leave the count at 0 and the step
  // would always pass.
  auto launchIssues = std::make_shared<LogIssuesConsumer>();
  steps.checkLaunchConditions.trace = "InstallationConsoleWizard::CheckLaunchConditions";
  steps.checkLaunchConditions.operations = [launchIssues]() -> OperationList {
    return {std::make_shared<CheckLaunchConditionsOperation>(launchIssues)};
  };
  // Counts errors only. With three messages of which one is an error the count is 1 and the run
  // ends; with three that are not errors it is 0 and the run goes on.
  steps.checkLaunchConditions.issueCount = [launchIssues] { return launchIssues->GetErrorCount(); };
  steps.checkLaunchConditions.failureCode = kCriticalIssuesCode;
  steps.checkLaunchConditions.failureText = Common::Msg::AppCriticalIssuesFound;

  steps.prepare.trace = "InstallationConsoleWizard::Prepare";
  // This step has no issue count, so it ends the run only when its operation raises an error.
  steps.prepare.operations = [in]() -> OperationList { return {std::make_shared<SetUpOperation>(in.logic)}; };

  auto optionIssues = std::make_shared<LogOptionsIssuesConsumer>();
  steps.checkCommandLineOptions.trace = "InstallationConsoleWizard::CheckCommandLineOptions";
  // Initialize has put the settings options on the processor by now, so the check meets them
  // beside the options declared at the start. Before that step they would not be there.
  steps.checkCommandLineOptions.operations = [in, optionIssues]() -> OperationList {
    return {std::make_shared<VerifyCmdOperation>(in.processor, in.logic, optionIssues)};
  };
  // Unlike the launch check, every issue counts here, whatever its kind.
  steps.checkCommandLineOptions.issueCount = [optionIssues] { return optionIssues->GetIssueCount(); };
  steps.checkCommandLineOptions.failureCode = kInvalidCommandLineCode;
  steps.checkCommandLineOptions.failureText = Common::Msg::AppInvalidCommandLine;

  steps.tune.trace = "InstallationConsoleWizard::Tune";
  steps.tune.operations = [in]() -> OperationList {
    // The operations run in exactly this order on the same logic. The installed components are
    // selected before the command line is applied, inaccessible components are disabled before the
    // final selection, and the proxy is resolved before it is checked. Keep these pairs in order
    // when adding an operation.
    return {std::make_shared<SelectInstalledComponentsOperation>(in.logic),
            std::make_shared<ApplyCmdOperation>(in.options),
            std::make_shared<DisableInaccessibleComponentsOperation>(in.logic),
            std::make_shared<SelectComponentsOperation>(in.logic),
            std::make_shared<ResolveHttpProxyOperation>(in.logic),
            std::make_shared<CheckHttpProxyOperation>(in.logic, true),
            std::make_shared<ResolveRegistrationOperation>(in.logic, in.injectedAddress),
            std::make_shared<ResolveCacheDirectoryOperation>(in.logic),
            std::make_shared<ResolveServiceAccountOperation>(in.logic),
            std::make_shared<ResolveProductLanguageOperation>(in.logic)};
  };

  // Both registration checks are critical, so an unattended run stops before
  // it installs an agent that cannot register or cannot replace the
  // protected one.
  steps.productTune.trace = "OrvaConsoleWizard::Tune";
  // Kept apart from the common list because the wizard's Tune writes this step's trace line first,
  // then runs the common tuning, and only then this list. The protection management is asked of
  // the logic when the list is made, which is after the common tuning but before the first
  // operation here.
  steps.productTune.operations = [in]() -> OperationList {
    return {std::make_shared<ResolveWhiteLabelingOperation>(in.logic),
            std::make_shared<ResolveRegistrationAddressOperation>(in.options),
            std::make_shared<CheckCloudRegistrationOperation>(in.logic, in.registrations, in.options, true),
            std::make_shared<CheckAntiTamperProtectionOperation>(in.logic->GetAntiTamperProtectionManagement(), true)};
  };

  // A consumer of its own, so that errors counted by the launch check are not counted again.
  auto opportunityIssues = std::make_shared<LogIssuesConsumer>();
  steps.checkInstallationOpportunity.trace = "InstallationConsoleWizard::CheckInstallationOpportunity";
  steps.checkInstallationOpportunity.operations = [in, opportunityIssues]() -> OperationList {
    // Both option checks report to the same consumer, so their errors add up: one from the first
    // and two from the second give 3.
    return {std::make_shared<UpdateDiskUsageOperation>(in.logic),
            std::make_shared<CheckInstallationOptionsOperation>(in.logic, opportunityIssues),
            std::make_shared<CheckInstallationOptionsAgainOperation>(in.logic, opportunityIssues)};
  };
  // Read after the whole list, so the issues of both checks are logged before the step fails. The
  // failure code is the same as for the launch check; the logged issues tell the two apart.
  steps.checkInstallationOpportunity.issueCount = [opportunityIssues] { return opportunityIssues->GetErrorCount(); };
  steps.checkInstallationOpportunity.failureCode = kCriticalIssuesCode;
  steps.checkInstallationOpportunity.failureText = Common::Msg::AppCriticalIssuesFound;

  steps.install.trace = "InstallationConsoleWizard::Install";
  steps.install.operations = [in, progressCallback]() -> OperationList {
    // The complete list is put together before its first operation executes. The two builder calls
    // below therefore see the logic as the checks left it, without anything the preparation of the
    // files changes.
    OperationList operations{std::make_shared<PrepareInstallationFilesOperation>(in.logic, *progressCallback)};
    // Splicing moves the entries to the end without copying them and keeps their order: files
    // first, then prerequisites, then the MSI operations.
    operations.splice(operations.end(),
                      CreateInstallPrerequisiteOperations(in.logic, *progressCallback, GetLogDirectory()));
    // Stays last, so a prerequisite that fails ends the run before an MSI operation starts.
    operations.splice(operations.end(),
                      CreateInstallMsiOperations(in.logic, *progressCallback,
                                                 std::make_shared<EnterpriseInstaller::Msi::NullMessagesCallback>(),
                                                 std::make_shared<EnterpriseInstaller::Msi::NullCancelHandler>(),
                                                 GetLogDirectory()));
    return operations;
  };
  return steps;
}

}  // namespace OrvaInstaller
