#pragma once
#include <cstdint>
#include <string>

#include "platform/window/image.h"
#include "platform/window/window_types.h"

// The headless back end: every top-level window paints into an ARGB surface
// of its size, tests inject input and read or save what was painted. No
// display is needed or touched.
namespace Platform {

struct ScreenDpi {
  std::int32_t x = 96;
  std::int32_t y = 96;
};

// The DPI windows are painted at: 96 by 96 unless the display's presenter or
// a test set another.
ScreenDpi GetScreenDpi() noexcept;
void SetScreenDpi(ScreenDpi dpi) noexcept;
void SetScreenDpiForTesting(ScreenDpi dpi) noexcept;

struct ScreenSize {
  std::int32_t width = 1920;
  std::int32_t height = 1080;
};

// The screen windows are shown on: 1920 by 1080 unless the display's
// presenter set its own. There is no taskbar, so the work area is all of it.
ScreenSize GetScreenSize() noexcept;
void SetScreenSize(ScreenSize size) noexcept;

// A copy of what the window shows: its part of its top-level window's surface
// (transparent where nothing was painted). Paint messages still queued are
// not run: tests pump the window's thread first.
Image CaptureWindow(HWND window);
// The same of the rectangle `area` of the window (client coordinates) alone,
// an image of its size.
Image CaptureWindow(HWND window, const RECT& area);
bool SaveWindowPng(HWND window, const std::string& path);

// Mouse input at a point in the client coordinates of a top-level window: the
// message goes to the capture holder of the window's thread, else to the
// deepest visible child under the point, in that window's coordinates; a
// disabled target drops it (as behind a modal dialog). Posted, so it may come
// from any thread. False when nothing takes it.
bool InjectMouse(HWND topLevel, std::uint32_t message, std::int32_t x, std::int32_t y);
// The wheel turned by delta (WHEEL_DELTA a notch, positive away from the
// user) in the high word of wParam: WM_MOUSEWHEEL routed like InjectMouse, its
// point in the target's client coordinates like the other mouse messages.
bool InjectMouseWheel(HWND topLevel, std::int32_t delta, std::int32_t x, std::int32_t y);
// A key press (WM_KEYDOWN then WM_KEYUP) or a single key message queued for
// the thread that owns the window given. Like Win32's input queue, it goes to
// the thread's focus window when the thread reads it (keys typed right after a
// click reach the window the click focused) and is dropped when no window has
// the focus then; false when the window does not exist.
bool InjectKey(HWND anyWindowOfThread, std::uint32_t message, std::uint32_t virtualKey);
bool InjectKeyPress(HWND anyWindowOfThread, std::uint32_t virtualKey);

}  // namespace Platform
