#pragma once

// The installer program's graphical side (the wizard, its widgets, the window
// system and the X11 presenter) is a module of its own beside the program,
// loaded only when the wizard is shown, as a Windows program loads a DLL: a
// quiet run maps none of the drawing libraries. The module needs the program
// that loads it: what it uses of the rest of the installer resolves to the
// program's own code, which the program exports for it.

#include <memory>

#include "app/application/gui_wizard.h"
#include "app/command_line/options_processor.h"

namespace OrvaInstaller {

// The module's file, in the program's folder.
inline constexpr wchar_t kWizardModuleFile[] = L"orva-setup-wizard.so";

// Its one export, by this name: the product's wizard on the X11 display of
// $DISPLAY, owned by the caller. The first call connects the window system
// and installs the desktop's services (folder chooser, directory picker).
inline constexpr char kWizardModuleEntry[] = "OrvaSetupCreateWizard";
using WizardModuleEntry = GuiWizard* (*)(const std::shared_ptr<OptionsProcessor>& processor);

}  // namespace OrvaInstaller
