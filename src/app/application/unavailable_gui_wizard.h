#pragma once

// Stands in for the graphical wizard where no display can show it. A request
// for help prints the help of the options known at start on standard output;
// anything else says in one line on standard error that a display is needed
// (where it was raised goes to the log only) and ends with 0x6275A0. A text
// or error it is given to show is said in one line.

#include <memory>

#include "app/application/gui_wizard.h"
#include "app/command_line/options_processor.h"

namespace OrvaInstaller {

class UnavailableGuiWizard : public GuiWizard {
 public:
  explicit UnavailableGuiWizard(std::shared_ptr<OptionsProcessor> processor) : processor_(std::move(processor)) {}

  std::uint32_t Run() override;
  std::uint32_t RunWithText(const std::wstring& text) override;
  std::uint32_t RunWithError(const Common::Error& error) override;

 private:
  std::shared_ptr<OptionsProcessor> processor_;
};

}  // namespace OrvaInstaller
