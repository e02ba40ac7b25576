#include "app/console/orva_console_wizard.h"

#include "app/console/missing_operation.h"
#include "installer/operations/steps/resolve_white_labeling_operation.h"
#include "logging/record/log.h"

namespace OrvaInstaller {
namespace {

void TraceStep(const char* name) {
  Logging::LogString(LOGGING_SOURCE_LOCATION, Logging::DEBUG_TRACE, nullptr, name);
}

EnterpriseInstaller::OperationPtr Missing(const char* name) { return std::make_shared<MissingOperation>(name); }

}  // namespace

void OrvaConsoleWizard::Initialize() {
  TraceStep("OrvaConsoleWizard::Initialize");
  // The cloud's variant is not in this build yet: the installation files
  // come from the option, the saved configuration or the default web source.
  RunInitialize(CreateResolveInstallationFilesOperation());
}

void OrvaConsoleWizard::Tune() {
  TraceStep("OrvaConsoleWizard::Tune");
  InstallationConsoleWizard::Tune();
  RunOperations({std::make_shared<ResolveWhiteLabelingOperation>(Logic()),
                 Missing("ResolveRegistrationAddressOperation"), Missing("CheckCloudRegistrationOperation"),
                 Missing("CheckAntiTamperProtectionOperation")});
}

}  // namespace OrvaInstaller
