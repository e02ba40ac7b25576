/*
 * Gives the unattended run its product-specific Initialize and Tune. Both write their trace line
 * first and reach the installer through Logic(), with ProcessorCmdLogic as the view of its
 * command-line options. Initialize hands the operation that resolves the installation files to
 * RunInitialize, while Tune adds its own operations after the inherited tuning.
 */
#include "app/console/orva_console_wizard.h"

#include "app/console/processor_cmd_logic.h"
#include "app/injection/injected_data.h"
#include "cloud/installation_files/resolve_installation_files_cloud_operation.h"
#include "cloud/protection/check_anti_tamper_protection_operation.h"
#include "cloud/registration_address/resolve_registration_address_operation.h"
#include "cloud/registration_check/check_cloud_registration_operation.h"
#include "installer/operations/steps/resolve_white_labeling_operation.h"
#include "logging/record/log.h"

namespace OrvaInstaller {

void OrvaConsoleWizard::Initialize() {
  Logging::LogString(Logging::DEBUG_TRACE, nullptr, "OrvaConsoleWizard::Initialize");
  const std::shared_ptr<Injection::InjectedData> injected = Logic()->GetInjectedData();
  // Injected data is optional; without it the operation gets an empty registration address.
  RunInitialize(std::make_shared<ResolveInstallationFilesCloudOperation>(
      Logic(), std::make_shared<ProcessorCmdLogic>(Logic()), *Progress(), CreateRetryPolicy(),
      injected ? injected->GetRegistrationAddress() : std::string()));
}

void OrvaConsoleWizard::Tune() {
  Logging::LogString(Logging::DEBUG_TRACE, nullptr, "OrvaConsoleWizard::Tune");
  // The qualified name is needed, since a plain Tune() would dispatch back to this override
  // without end.
  InstallationConsoleWizard::Tune();
  // One options view is shared by the operation that resolves the registration address and the one
  // that checks the registration.
  const auto options = std::make_shared<ProcessorCmdLogic>(Logic());
  // Both checks are critical: an unattended run stops before it installs an
  // agent that cannot register or cannot replace the protected one.
  RunOperations({std::make_shared<ResolveWhiteLabelingOperation>(Logic()),
                 std::make_shared<ResolveRegistrationAddressOperation>(options),
                 std::make_shared<CheckCloudRegistrationOperation>(Logic(), options, true),
                 std::make_shared<CheckAntiTamperProtectionOperation>(Logic()->GetAntiTamperProtectionManagement(),
                                                                      true)});
}

}  // namespace OrvaInstaller
