/*
 * Maps each wizard step to the operations that carry it out, in the order they run, and hands that
 * list with the caller's callback to StartStep. The operations are built afresh on each call and
 * take the same installer logic or the same view of the command line, so what one resolves can be
 * read by those after it. The preparation and the transform preparation each end their common part
 * with a product hook, AddProductOperations or AddMstOperations. The inputs are checked once in
 * the constructor, so the step methods use them without further checks.
 */
#include "app/executor/installer_logic_executor.h"

#include "app/console/initialize_cmd_operation.h"
#include "app/log/log_directory.h"
#include "app/option_checks/verify_cmd_operation.h"
#include "app/settings_options/refine_cmd_help_operation.h"
#include "cloud/installation_files/resolve_installation_files_cloud_operation.h"
#include "cloud/protection/check_anti_tamper_protection_operation.h"
#include "cloud/registration_address/resolve_registration_address_operation.h"
#include "cloud/registration_check/check_cloud_registration_operation.h"
#include "core/installer/internal_error.h"
#include "installer/domain/text/installer_text.h"
#include "installer/framework/command_line/apply_cmd_operation.h"
#include "installer/framework/disk/update_disk_usage_operation.h"
#include "installer/framework/executor/mst_operation.h"
#include "installer/framework/operations/progress_callback.h"
#include "installer/operations/builders/installation_operation_builders.h"
#include "installer/operations/checks/check_http_proxy_operation.h"
#include "installer/operations/checks/check_installation_options_operation.h"
#include "installer/operations/checks/check_internet_connection_operation.h"
#include "installer/operations/checks/check_wmi_service_operation.h"
#include "installer/operations/checks/disable_inaccessible_components_operation.h"
#include "installer/operations/checks/mark_external_components_operation.h"
#include "installer/operations/mst/generate_mst_operation.h"
#include "installer/operations/mst/initialize_extra_mst_operation.h"
#include "installer/operations/mst/mst_resolve_operations.h"
#include "installer/operations/preparation/prepare_installation_files_operation.h"
#include "installer/operations/resolution/resolve_cache_directory_operation.h"
#include "installer/operations/resolution/resolve_http_proxy_operation.h"
#include "installer/operations/resolution/resolve_settings_operations.h"
#include "installer/operations/selection/component_selection_operations.h"
#include "installer/operations/setup/set_up_operations.h"
#include "installer/operations/steps/reboot_to_continue_operation.h"
#include "installer/operations/steps/resolve_white_labeling_operation.h"

namespace OrvaInstaller {
namespace {

using EnterpriseInstaller::OperationList;

// A step started without a progress receiver reports to none; the operations
// keep a reference, so it lives as long as the process.
EnterpriseInstaller::ProgressCallback& ProgressOrNone(EnterpriseInstaller::ProgressCallback* progress) {
  static EnterpriseInstaller::NullProgressCallback none;
  return progress != nullptr ? *progress : none;
}

// Wraps an operation so that it runs against the transform set instead of the set that is current.
// It is for operations that don't switch sets themselves; one that does is added to the list
// directly.
template <typename Inner>
EnterpriseInstaller::OperationPtr InMstSet(const InstallerLogicPtr& logic, std::shared_ptr<Inner> inner) {
  return std::make_shared<MstOperation<InstallerLogic>>(logic, std::move(inner));
}

// The uninstall-password check of the current set, looked up when it runs:
// the preparation's first operation makes the set's services, so at the time
// the list is built the set may have no management yet.
class CheckCurrentAntiTamperProtectionOperation : public EnterpriseInstaller::Operation {
 public:
  explicit CheckCurrentAntiTamperProtectionOperation(InstallerLogicPtr logic) : logic_(std::move(logic)) {}
  // Reports the name of the check it stands in for, not its own, so the deferral doesn't show
  // wherever operation names are used.
  std::string GetName() override { return "CheckAntiTamperProtectionOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override {
    // The real check is a temporary made from the management the logic returns at this moment, and
    // it is gone when Execute returns. Fetching the management in the constructor instead would
    // bind the check to the state before the set-up ran.
    CheckAntiTamperProtectionOperation(logic_->GetAntiTamperProtectionManagement(), false).Execute(handler);
  }
  // Nothing is kept between calls that a cancel could be passed on to, since the inner check
  // exists only within Execute.
  void Cancel() override {}

 private:
  InstallerLogicPtr logic_;
};

}  // namespace

// The base is initialised before the member, so it reads the logic from the parameter before the
// move empties it. From then on only in_ holds the inputs, which is why the body checks in_ and
// not the parameter.
InstallerLogicExecutor::InstallerLogicExecutor(ExecutorInputs inputs)
    : InstallerLogicExecutorBase(inputs.run.logic), in_(std::move(inputs)) {
  const UnattendedRunInputs& run = in_.run;
  // Covers the four pointers of the run and the issue consumer. The injected address and the
  // RunOnce name are plain strings and may be empty without raising the error.
  if (!run.logic || !run.registrations || !run.processor || !run.options || !in_.optionIssues)
    throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

// The installation files are resolved first, and the command line is initialised before it is
// verified, so the last operation works on what the earlier ones left in the logic and the
// processor. The issues found go to the consumer given at construction, not to a parameter,
// because this step has none for them.
void InstallerLogicExecutor::InitializeInstallation(OperationCallback* callback, Progress* progress, Retry retry) {
  const UnattendedRunInputs& run = in_.run;
  StartStep(callback, {std::make_shared<ResolveInstallationFilesCloudOperation>(
                           run.logic, run.options, ProgressOrNone(progress), std::move(retry), run.injectedAddress),
                       std::make_shared<InitializeExtraMstOperation>(run.logic),
                       std::make_shared<MarkExternalComponentsOperation>(run.logic),
                       std::make_shared<RefineCmdHelpOperation>(run.logic),
                       std::make_shared<InitializeCmdOperation>(run.processor, run.logic),
                       std::make_shared<VerifyCmdOperation>(run.processor, run.logic, in_.optionIssues)});
}

// The retry handler is moved into the one operation that asks it, so it lives as long as that
// operation.
void InstallerLogicExecutor::CheckInternetConnection(OperationCallback* callback, Retry retry) {
  StartStep(callback, {std::make_shared<CheckInternetConnectionOperation>(in_.run.logic, std::move(retry),
                                                                          EnterpriseInstaller::kInstallerBuild)});
}

void InstallerLogicExecutor::CheckWmiService(OperationCallback* callback, Retry retry) {
  StartStep(callback, {std::make_shared<CheckWmiServiceOperation>(in_.run.logic, std::move(retry))});
}

// The set-up has to come first, as it makes the services the later operations look up. The command
// line is applied after the installed components are selected and unsupported ones deselected, but
// before inaccessible components are disabled and the final selection is made. Changing this order
// changes which choice has the last word.
void InstallerLogicExecutor::PrepareInstallation(OperationCallback* callback, Consumer issues) {
  const InstallerLogicPtr& logic = in_.run.logic;
  OperationList operations{std::make_shared<SetUpOperation>(logic),
                           std::make_shared<SelectInstalledComponentsOperation>(logic),
                           std::make_shared<DeselectUnsupportedComponentsOperation>(logic),
                           std::make_shared<ApplyCmdOperation>(in_.run.options),
                           std::make_shared<DisableInaccessibleComponentsOperation>(logic),
                           std::make_shared<SelectComponentsOperation>(logic),
                           std::make_shared<ResolveHttpProxyOperation>(logic),
                           std::make_shared<CheckHttpProxyOperation>(logic, false),
                           std::make_shared<ResolveCacheDirectoryOperation>(logic),
                           std::make_shared<ResolveServiceAccountOperation>(logic)};
  // Product operations run after the common settings are resolved and before the two closing
  // operations. One added in the hook is therefore already reflected when the disk usage is
  // updated and the options are checked.
  AddProductOperations(operations);
  operations.push_back(std::make_shared<UpdateDiskUsageOperation>(logic));
  // Kept last so that it judges the final state; an operation placed after it could change options
  // that no check would see. This is also the only operation here that gets the caller's issue
  // consumer.
  operations.push_back(std::make_shared<CheckInstallationOptionsOperation>(logic, std::move(issues)));
  StartStep(callback, std::move(operations));
}

// The registration is resolved, then its address, and only then is the cloud registration checked,
// so the check must stay behind both. The last entry is the deferring wrapper, because the logic
// may have no protection management yet while this list is being built.
void InstallerLogicExecutor::AddProductOperations(OperationList& operations) {
  const UnattendedRunInputs& run = in_.run;
  operations.push_back(std::make_shared<ResolveWhiteLabelingOperation>(run.logic));
  operations.push_back(std::make_shared<ResolveRegistrationOperation>(run.logic, run.injectedAddress));
  operations.push_back(std::make_shared<ResolveRegistrationAddressOperation>(run.options));
  operations.push_back(std::make_shared<CheckCloudRegistrationOperation>(run.logic, run.registrations, run.options, false));
  operations.push_back(std::make_shared<CheckCurrentAntiTamperProtectionOperation>(run.logic));
}

void InstallerLogicExecutor::PrepareMstGeneration(OperationCallback* callback) {
  const InstallerLogicPtr& logic = in_.run.logic;
  // The transform's set-up runs first and unwrapped; the operations after it work on the set it
  // prepares. ApplyCmdOperation gets only the options and no logic, so the wrapper is what directs
  // it to the transform set.
  OperationList operations{std::make_shared<SetUpMstOperation>(logic),
                           InMstSet(logic, std::make_shared<ApplyCmdOperation>(in_.run.options)),
                           // These two switch to the transform set themselves.
                           std::make_shared<MstResolveHttpProxyOperation>(logic),
                           std::make_shared<MstResolveCacheDirectoryOperation>(logic),
                           InMstSet(logic, std::make_shared<ResolveServiceAccountOperation>(logic))};
  AddMstOperations(operations);
  StartStep(callback, std::move(operations));
}

// Repeats the three resolving operations of AddProductOperations for the transform set, leaving
// out the cloud registration check and the uninstall-password check. A new operation here needs
// InMstSet unless it switches sets itself, otherwise it would work on the current set.
void InstallerLogicExecutor::AddMstOperations(OperationList& operations) {
  const UnattendedRunInputs& run = in_.run;
  operations.push_back(InMstSet(run.logic, std::make_shared<ResolveWhiteLabelingOperation>(run.logic)));
  operations.push_back(InMstSet(run.logic, std::make_shared<ResolveRegistrationOperation>(run.logic, run.injectedAddress)));
  operations.push_back(InMstSet(run.logic, std::make_shared<ResolveRegistrationAddressOperation>(run.options)));
}

void InstallerLogicExecutor::PrepareInstallationFiles(Progress* progress, OperationCallback* callback) {
  // The progress pointer may be null; the operation needs a reference, so ProgressOrNone supplies
  // the silent receiver in that case.
  StartStep(callback, {std::make_shared<PrepareInstallationFilesOperation>(in_.run.logic, ProgressOrNone(progress))});
}

void InstallerLogicExecutor::InstallPrerequisites(Progress* progress, OperationCallback* callback) {
  OperationList operations{std::make_shared<ResolveProductLanguageOperation>(in_.run.logic)};
  // The builder is called now, while the list is put together, so it can't see the language that
  // the first operation resolves only once the step runs. Splicing moves the built operations
  // behind that one and keeps their order.
  operations.splice(operations.end(),
                    CreateInstallPrerequisiteOperations(in_.run.logic, ProgressOrNone(progress), GetLogDirectory()));
  StartStep(callback, std::move(operations));
}

void InstallerLogicExecutor::Install(Progress* progress, OperationCallback* callback,
                                     std::shared_ptr<EnterpriseInstaller::Msi::MessagesCallback> messages,
                                     std::shared_ptr<EnterpriseInstaller::Msi::CancelHandler> cancelHandler) {
  // The whole list comes from the builder, which gets the message callback and the cancel handler
  // along with the progress and the log folder.
  StartStep(callback, CreateInstallMsiOperations(in_.run.logic, ProgressOrNone(progress), messages, cancelHandler,
                                                 GetLogDirectory()));
}

void InstallerLogicExecutor::GenerateMst(Progress* progress, OperationCallback* callback) {
  // The language is resolved before the transform is generated. Here the progress goes on as a
  // pointer, without ProgressOrNone, so a null reaches the operation as null.
  StartStep(callback, {std::make_shared<ResolveProductLanguageOperation>(in_.run.logic),
                       std::make_shared<GenerateMstOperation>(in_.run.logic, progress)});
}

void InstallerLogicExecutor::RebootToContinue(OperationCallback* callback) {
  // The RunOnce name was fixed at construction, so each call uses the same one.
  StartStep(callback, {std::make_shared<RebootToContinueOperation>(in_.run.logic, in_.run.options, GetLogDirectory(),
                                                                   in_.runOnceName)});
}

}  // namespace OrvaInstaller
