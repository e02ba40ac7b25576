#pragma once
#include <string>

#include "core/error/error.h"

// What the wizard window takes from the application that runs it: the texts
// made from the injected settings, the log folder and the help opener. The
// application (which the wizard may not use) implements it.
namespace OrvaInstaller {

class WizardEnvironment {
 public:
  virtual ~WizardEnvironment() = default;
  // The window's title.
  virtual std::wstring GetWizardTitleText() = 0;
  // The welcome text of the title corner.
  virtual std::wstring GetWizardPagesText() = 0;
  // The folder kOpenLogCommand opens.
  virtual std::wstring GetLogDirectory() = 0;
  // Opens the help as the desktop user; the error when nothing opened, else
  // an empty one. The wizard logs it and tells the user.
  virtual Common::Error OpenHelp() = 0;
};

}  // namespace OrvaInstaller
