#pragma once
#include "platform/window/image.h"
#include "platform/window/window_types.h"

// Layered top-level windows: a window with the extended style WS_EX_LAYERED
// shows a bitmap with per-pixel alpha, so what lies below shows through.
namespace Platform {

// Moves the window to the screen position, gives it the bitmap's size and
// makes the (premultiplied) bitmap its whole surface, alpha included, as
// UpdateLayeredWindow with ULW_ALPHA and a constant alpha of 255 does. The
// window is not sent WM_PAINT for it. False for an unknown window, a child
// window, a window without WS_EX_LAYERED, or an empty bitmap.
bool UpdateLayeredWindow(HWND window, POINT position, const Image& bitmap) noexcept;

}  // namespace Platform
