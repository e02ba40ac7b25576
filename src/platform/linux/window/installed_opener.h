#pragma once

// The one desktop opener of the process, shared by ShellExecuteW and the
// desktop shell's automation.

#include "platform/window/shell_open.h"

namespace Platform {

enum class OpenOutcome { kOpened, kRefused, kNoOpener };

// Hands the request to the installed opener, under the lock that
// SetShellOpener takes, so an opener is never removed during its call.
OpenOutcome HandToInstalledOpener(const ShellOpenRequest& request);
bool HasInstalledOpener();

}  // namespace Platform
