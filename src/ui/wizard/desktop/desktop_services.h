#pragma once

// The services of the desktop that the wizard's pages ask for, as the program
// has them on Linux: the folder chooser and the directory object picker are
// the installer's own dialogs. Tests install scripted services instead.
namespace OrvaInstaller {

// Installs the services for the rest of the process; the program calls it
// once at start-up, before the wizard runs.
void InstallDesktopServices();

}  // namespace OrvaInstaller
