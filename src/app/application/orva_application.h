#pragma once

// The product's application: the console wizard runs over a new installer
// logic, with the command line and the settings injected into the program
// file handed to the run beside it; the graphical one on the display the
// opener gives.

#include <memory>
#include <string>

#include "app/application/application.h"
#include "app/console/unattended_run.h"
#include "app/gui/display.h"

namespace OrvaInstaller {

class OrvaApplication : public Application {
 public:
  explicit OrvaApplication(const std::wstring& commandLine, DisplayOpener openDisplay = {})
      : Application(commandLine), openDisplay_(std::move(openDisplay)) {}

  std::unique_ptr<GuiWizard> CreateWizard() override;
  std::unique_ptr<ConsoleWizardBase> CreateConsoleWizard() override;

 private:
  DisplayOpener openDisplay_;
};

// What one run starts from: a new installer logic with the product profile
// and the cloud's registration management, the processor and the
// operations' view of it, and the injected registration address. A missing
// or unreadable injection gives one log line and no address, never an
// error. A null processor raises 0x624E20.
UnattendedRunInputs CreateOrvaRunInputs(std::shared_ptr<OptionsProcessor> processor);

std::unique_ptr<OrvaApplication> CreateOrvaApplication(const std::wstring& commandLine,
                                                       DisplayOpener openDisplay = {});

}  // namespace OrvaInstaller
