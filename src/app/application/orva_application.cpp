#include "app/application/orva_application.h"

#include "app/application/orva_product_profile.h"
#include "app/application/unavailable_gui_wizard.h"
#include "app/console/orva_console_wizard.h"
#include "app/injection/injected_data.h"
#include "cloud/settings/vesk_management_impl.h"
#include "core/strings/format.h"
#include "logging/record/log.h"

namespace OrvaInstaller {

InstallerLogicPtr OrvaApplication::CreateLogic() {
  auto logic = std::make_shared<InstallerLogic>();
  logic->SetOptionsProcessor(GetOptionsProcessor());
  logic->SetVeskManagementFactory(&CreateCloudVeskManagement);
  Injection::InjectedDataResult injected = Injection::GetInjectedData(0, std::nullopt);
  if (injected.error.IsSet()) {
    Logging::LogString(
        Logging::INFORMATION, nullptr,
        Common::Format(std::string("Failed to parse injection data, reason: '{0}'"), injected.error.GetFullTextUtf8()));
  }
  logic->SetInjectedData(injected.data);
  logic->SetProductProfile(std::make_shared<OrvaProductProfile>());
  return logic;
}

std::unique_ptr<GuiWizard> OrvaApplication::CreateWizard() {
  return std::make_unique<UnavailableGuiWizard>(GetOptionsProcessor());
}

std::unique_ptr<ConsoleWizardBase> OrvaApplication::CreateConsoleWizard() {
  return std::make_unique<OrvaConsoleWizard>(CreateLogic());
}

std::unique_ptr<OrvaApplication> CreateOrvaApplication(const std::wstring& commandLine) {
  return std::make_unique<OrvaApplication>(commandLine);
}

}  // namespace OrvaInstaller
