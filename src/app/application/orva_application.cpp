/*
 * Builds the wizards of a run and, for the console one, the inputs it works on. Both wizards start
 * from the application's options processor; the graphical one also takes the display opener.
 * CreateOrvaRunInputs makes a new logic on every call, ties it and the processor together in one
 * ProcessorCmdLogic, and adds the address read from the injected data.
 */
#include "app/application/orva_application.h"

#include "app/application/orva_product_profile.h"
#include "app/command_line/processor_cmd_logic.h"
#include "app/console/installation_console_wizard.h"
#include "app/gui/graphical_wizard.h"
#include "app/injection/injected_data.h"
#include "core/strings/format.h"
#include "logging/record/log.h"

namespace OrvaInstaller {
namespace {

std::string ReadInjectedRegistrationAddress() {
  Injection::InjectedDataResult injected = Injection::GetInjectedData(0, std::nullopt);
  if (injected.error.IsSet()) {
    Logging::LogString(
        Logging::INFORMATION, nullptr,
        Common::Format(std::string("Failed to parse injection data, reason: '{0}'"), injected.error.GetFullTextUtf8()));
  }
  return injected.data ? injected.data->GetRegistrationAddress() : std::string();
}

}  // namespace

UnattendedRunInputs CreateOrvaRunInputs(std::shared_ptr<OptionsProcessor> processor) {
  UnattendedRunInputs inputs;
  inputs.logic = std::make_shared<InstallerLogic>();
  inputs.registrations = UseCloudVeskManagement(*inputs.logic);
  inputs.logic->SetProductProfile(std::make_shared<OrvaProductProfile>());
  inputs.options = std::make_shared<ProcessorCmdLogic>(processor, inputs.logic);
  // Moved only after ProcessorCmdLogic has taken its own copy. Moved earlier, the pointer would
  // reach that constructor empty and raise its internal error.
  inputs.processor = std::move(processor);
  inputs.injectedAddress = ReadInjectedRegistrationAddress();
  return inputs;
}

std::unique_ptr<GuiWizard> OrvaApplication::CreateWizard() {
  return CreateGuiWizard(GetOptionsProcessor(), openDisplay_);
}

std::unique_ptr<ConsoleWizardBase> OrvaApplication::CreateConsoleWizard() {
  return std::make_unique<InstallationConsoleWizard>(CreateOrvaRunInputs(GetOptionsProcessor()));
}

std::unique_ptr<OrvaApplication> CreateOrvaApplication(const std::wstring& commandLine, DisplayOpener openDisplay) {
  return std::make_unique<OrvaApplication>(commandLine, std::move(openDisplay));
}

}  // namespace OrvaInstaller
