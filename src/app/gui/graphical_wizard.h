#pragma once

// The graphical wizard as the application runs it: the display is opened
// when a run begins and the product's wizard runs modally on it. Without a
// display, "help" prints the help on standard output and anything else says
// in one line on standard error that a display is needed, ending with
// 0x6275A0 (exit status 160); nothing is installed. A run asked to end from
// outside (RunEnding) closes the wizard as its Close does, the running step
// cancelled first; asked before the wizard is shown, it shows none.

#include <functional>
#include <memory>

#include "app/application/gui_wizard.h"
#include "app/command_line/options_processor.h"
#include "app/gui/display.h"
#include "app/startup/run_ending.h"

namespace OrvaInstaller {

class OrvaWizard;

class GraphicalWizard : public GuiWizard {
 public:
  GraphicalWizard(std::shared_ptr<OptionsProcessor> processor, DisplayOpener openDisplay,
                  RunEnding& ending = RunEnding::Instance())
      : processor_(std::move(processor)), openDisplay_(std::move(openDisplay)), ending_(ending) {}

  std::uint32_t Run() override;
  std::uint32_t RunWithText(const std::wstring& text) override;
  std::uint32_t RunWithError(const Common::Error& error) override;

 private:
  // The product's wizard run by `run` on the display; without a display,
  // `unavailable` answers instead. 0 when the run was asked to end first.
  std::uint32_t RunOnDisplay(const std::function<std::intptr_t(OrvaWizard&)>& run,
                             const std::function<std::uint32_t(GuiWizard&)>& unavailable);
  // Null when there is no display (logged).
  std::unique_ptr<DisplaySession> OpenDisplay();

  std::shared_ptr<OptionsProcessor> processor_;
  DisplayOpener openDisplay_;
  RunEnding& ending_;
};

// The product's graphical wizard on the display the opener gives. The
// installer program has a definition of its own (app/entry) that loads the
// wizard from the program's wizard module on first use, so that only a run
// that shows the wizard maps the drawing libraries.
std::unique_ptr<GuiWizard> CreateGuiWizard(std::shared_ptr<OptionsProcessor> processor, DisplayOpener openDisplay);

}  // namespace OrvaInstaller
