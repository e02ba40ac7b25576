#pragma once

// The program's run from its command line to its exit code: start-up of the
// process (library search order, the libraries carried in the resource
// archive, the Windows subsystems), the application's run, and teardown in
// reverse order.

#include <string>

#include "app/gui/display.h"

namespace OrvaInstaller {

// -1 when the carried libraries cannot be prepared or sockets cannot start;
// otherwise what the application's run returns. The wizard is shown on the
// display the opener gives; without an opener there is none.
int RunInstallerProcess(const std::wstring& commandLine, DisplayOpener openDisplay = {});

// Connects the Windows layer's window operations (and the installer's relay
// windows) to the window system, so they work from here on. Part of the
// start-up in every mode: a quiet run makes no window, so it changes nothing
// there.
void StartWindowSystem() noexcept;

// Whether GDI+ must start before the library search order is restricted:
// Windows 6.0 or 6.1 with SetDefaultDllDirectories.
bool IsSafeDllSearchAvailable();

// The named string of "resource.xml" in the resource archive. A missing name
// raises 0x624E23 "Broken package.".
std::wstring LoadStringResourceToString(const char* name);

}  // namespace OrvaInstaller
