#pragma once
#include "platform/window/window_types.h"

// A presenter shows the top-level windows on a real display: the window system
// tells it what changed, it shows the surfaces the headless back end painted.
// Without one (quiet runs, tests) nothing is shown and no display is touched.
namespace Platform {

class WindowPresenter {
 public:
  virtual ~WindowPresenter() = default;
  // Shown, hidden, moved or sized: the presenter reads the state back.
  virtual void TopLevelChanged(HWND window) = 0;
  virtual void TopLevelDestroyed(HWND window) = 0;
  // Painting into the top-level window's surface ended; the rectangle is in
  // its client coordinates.
  virtual void SurfacePainted(HWND window, const RECT& rect) = 0;
  // WM_SYSCOMMAND SC_MOVE reached DefWindowProcW: the window follows the
  // pointer until the button is released. Unlike Win32 the call returns at
  // once; the presenter moves the window.
  virtual void BeginDrag(HWND window) = 0;
};

// Installs the presenter (null removes it). Removing waits for calls running
// on other threads, so the presenter may be destroyed afterwards.
void SetWindowPresenter(WindowPresenter* presenter) noexcept;

// Calls of the window system; nothing happens without a presenter.
namespace PresenterEvents {
void TopLevelChanged(HWND window);
void TopLevelDestroyed(HWND window);
void SurfacePainted(HWND window, const RECT& rect);
void BeginDrag(HWND window);
}  // namespace PresenterEvents

}  // namespace Platform
