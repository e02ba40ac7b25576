#include "app/gui/graphical_wizard.h"

#include "app/application/unavailable_gui_wizard.h"
#include "app/gui/orva_wizard_inputs.h"
#include "core/strings/format.h"
#include "logging/record/log.h"

namespace OrvaInstaller {

std::unique_ptr<DisplaySession> GraphicalWizard::OpenDisplay() {
  std::string reason = "no display is configured";
  std::unique_ptr<DisplaySession> display = openDisplay_ ? openDisplay_(reason) : nullptr;
  if (!display) {
    Logging::LogString(Logging::INFORMATION, nullptr,
                       Common::Format(std::string("The wizard cannot be shown: {0}"), reason));
  }
  return display;
}

std::uint32_t GraphicalWizard::Run() {
  std::unique_ptr<DisplaySession> display = OpenDisplay();
  if (!display) return UnavailableGuiWizard(processor_).Run();
  OrvaWizard wizard(CreateOrvaWizardInputs(processor_));
  return static_cast<std::uint32_t>(wizard.Run());
}

std::uint32_t GraphicalWizard::RunWithText(const std::wstring& text) {
  std::unique_ptr<DisplaySession> display = OpenDisplay();
  if (!display) return UnavailableGuiWizard(processor_).RunWithText(text);
  OrvaWizard wizard(CreateOrvaWizardInputs(processor_));
  return static_cast<std::uint32_t>(wizard.RunWithText(text));
}

std::uint32_t GraphicalWizard::RunWithError(const Common::Error& error) {
  std::unique_ptr<DisplaySession> display = OpenDisplay();
  if (!display) return UnavailableGuiWizard(processor_).RunWithError(error);
  OrvaWizard wizard(CreateOrvaWizardInputs(processor_));
  return static_cast<std::uint32_t>(wizard.RunWithError(error));
}

std::unique_ptr<GuiWizard> CreateGuiWizard(std::shared_ptr<OptionsProcessor> processor, DisplayOpener openDisplay) {
  return std::make_unique<GraphicalWizard>(std::move(processor), std::move(openDisplay));
}

}  // namespace OrvaInstaller
