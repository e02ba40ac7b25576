#pragma once

#include "platform/system/window_owner.h"
#include "platform/window/window.h"

// Windows served by one object each (platform/system/window_owner.h), for
// code that draws: through the window system's own functions.
namespace Platform {

using OwnedWindow = WindowOwnership<&GetWindowLongPtrW, &SetWindowLongPtrW, &DefWindowProcW>;
static_assert(OwnedWindow::kOwnerSlot == Win32::GWLP_USERDATA);

}  // namespace Platform
