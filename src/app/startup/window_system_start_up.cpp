/*
 * Connects the window system; an exception escaping the call would end the process.
 */
#include "app/startup/process_start_up.h"
#include "platform/window/window_system_connect.h"

namespace OrvaInstaller {

void StartWindowSystem() noexcept { Platform::ConnectWindowSystem(); }

}  // namespace OrvaInstaller
