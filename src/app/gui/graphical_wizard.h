#pragma once

// The graphical wizard as the application runs it: the display is opened
// when a run begins and the product's wizard runs modally on it. Without a
// display, "help" prints the help on standard output and anything else says
// in one line on standard error that a display is needed, ending with
// 0x6275A0 (exit status 160); nothing is installed.

#include <memory>

#include "app/application/gui_wizard.h"
#include "app/command_line/options_processor.h"
#include "app/gui/display.h"

namespace OrvaInstaller {

class GraphicalWizard : public GuiWizard {
 public:
  GraphicalWizard(std::shared_ptr<OptionsProcessor> processor, DisplayOpener openDisplay)
      : processor_(std::move(processor)), openDisplay_(std::move(openDisplay)) {}

  std::uint32_t Run() override;
  std::uint32_t RunWithText(const std::wstring& text) override;
  std::uint32_t RunWithError(const Common::Error& error) override;

 private:
  // Null when there is no display (logged).
  std::unique_ptr<DisplaySession> OpenDisplay();

  std::shared_ptr<OptionsProcessor> processor_;
  DisplayOpener openDisplay_;
};

// The product's graphical wizard on the display the opener gives. The
// installer program has a definition of its own (app/entry) that loads the
// wizard from the program's wizard module on first use, so that only a run
// that shows the wizard maps the drawing libraries.
std::unique_ptr<GuiWizard> CreateGuiWizard(std::shared_ptr<OptionsProcessor> processor, DisplayOpener openDisplay);

}  // namespace OrvaInstaller
