#pragma once

namespace MsiApi {

// Routes the Windows Installer library's own diagnostics to the default log
// channel (at their own levels) instead of stderr. Idempotent.
void ConnectInstallerLog();

}  // namespace MsiApi
