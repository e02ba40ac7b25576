#include "app/gui/graphical_wizard.h"

#include "app/application/unavailable_gui_wizard.h"
#include "app/gui/orva_wizard_inputs.h"
#include "app/gui/run_end_relay.h"
#include "core/strings/format.h"
#include "logging/record/log.h"

namespace OrvaInstaller {

std::unique_ptr<DisplaySession> GraphicalWizard::OpenDisplay() {
  // This reason is logged when no opener was given; a failing opener can replace it with its own.
  std::string reason = "no display is configured";
  std::unique_ptr<DisplaySession> display = openDisplay_ ? openDisplay_(reason) : nullptr;
  if (!display) {
    Logging::LogString(Logging::INFORMATION, nullptr,
                       Common::Format(std::string("The wizard cannot be shown: {0}"), reason));
  }
  return display;
}

std::uint32_t GraphicalWizard::RunOnDisplay(const std::function<std::intptr_t(OrvaWizard&)>& run,
                                            const std::function<std::uint32_t(GuiWizard&)>& unavailable) {
  // Tested before the display is opened, so a run already asked to end never touches it.
  if (!ending_.Outcome().IsEmpty()) return 0;
  std::unique_ptr<DisplaySession> display = OpenDisplay();
  if (!display) {
    UnavailableGuiWizard instead(processor_);
    return unavailable(instead);
  }
  OrvaWizard wizard(CreateOrvaWizardInputs(processor_));
  // Declared last, so it is destroyed first: the relay's callback refers to the wizard, which must
  // outlive it, and the wizard in turn goes before its display.
  const RunEndRelay relay(ending_, [&wizard] { wizard.Close(); });
  return static_cast<std::uint32_t>(run(wizard));
}

std::uint32_t GraphicalWizard::Run() {
  return RunOnDisplay([](OrvaWizard& wizard) { return wizard.Run(); },
                      [](GuiWizard& instead) { return instead.Run(); });
}

std::uint32_t GraphicalWizard::RunWithText(const std::wstring& text) {
  return RunOnDisplay([&text](OrvaWizard& wizard) { return wizard.RunWithText(text); },
                      [&text](GuiWizard& instead) { return instead.RunWithText(text); });
}

std::uint32_t GraphicalWizard::RunWithError(const Common::Error& error) {
  return RunOnDisplay([&error](OrvaWizard& wizard) { return wizard.RunWithError(error); },
                      [&error](GuiWizard& instead) { return instead.RunWithError(error); });
}

std::unique_ptr<GuiWizard> CreateGuiWizard(std::shared_ptr<OptionsProcessor> processor, DisplayOpener openDisplay) {
  return std::make_unique<GraphicalWizard>(std::move(processor), std::move(openDisplay));
}

}  // namespace OrvaInstaller
