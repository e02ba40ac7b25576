#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/window/headless.h"
#include "platform/window/window_types.h"

// The X11 presenter: shows the top-level windows of the window system on an X
// display. It is chosen explicitly by a program that wants real windows;
// programs that never start it never touch X. Painting stays the headless
// back end's: the presenter copies the painted surfaces to the X windows.
//
// One X window per top-level window shown while the presenter runs. Owned
// popups and layered windows are override-redirect (borderless, placed by us);
// other top-level windows are managed without decorations. Layered windows
// use a 32-bit ARGB visual when the server has one (per-pixel alpha). X input
// becomes the window system's messages: exposure invalidates, the left button,
// wheel, motion and keys are injected as by the headless back end, focus
// changes arrive as WM_ACTIVATE, the window manager's close as WM_CLOSE.
namespace Platform::X11 {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // The DPI read from the server, also set as the window system's DPI.
  virtual ScreenDpi Dpi() const = 0;
  // The X window showing a top-level window; 0 when it has none.
  virtual std::uint32_t XWindowOf(HWND window) const = 0;
  // True while a window drag holds the pointer.
  virtual bool Dragging() const = 0;
  // Returns when the server has handled every request sent so far, so what
  // was presented can be read back from the screen.
  virtual void Sync() = 0;
};

// Told once, on the presenter's own thread, that the connection to the X
// server broke (the server ended, the socket closed), with the reason in
// words. From then on nothing is shown, input no longer comes and no call of
// the presenter waits for the server; the windows live on unseen.
using ConnectionLost = std::function<void(const std::string& reason)>;

// Connects to the display (empty: $DISPLAY), sets the window system's DPI
// and screen size from the server and installs itself as the window presenter until it is
// destroyed. Start it before the first window and before anything reads the
// DPI. Null, with the reason in `error`, when the display cannot be used.
std::unique_ptr<Presenter> StartPresenter(const std::string& display, std::string& error,
                                          ConnectionLost onLost = {});

}  // namespace Platform::X11
