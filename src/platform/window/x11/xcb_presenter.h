#pragma once
#include <xcb/xcb.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/presenter.h"
#include "platform/window/x11/presenter.h"

// The presenter over one xcb connection. The window system calls it on its
// windows' threads; X events are read on a thread of its own and turned into
// injected messages. xcb is thread-safe; the window map has its own lock,
// never held while calling into the window system.
//
// Layered windows: where the server can blend (a 32-bit visual and a running
// compositing manager) they get an ARGB window and the server blends them.
// Where it cannot, an ARGB window would show its premultiplied pixels over
// black, so the presenter blends instead: a layered window that lies wholly
// over one of this program's windows shown before it (the dimming layer over
// the wizard) shows its bitmap blended over theirs, composed again whenever
// they or it change; any other (the drop shadow around the wizard) is not
// shown at all.
namespace Platform::X11 {

class XcbPresenter final : public Presenter, public WindowPresenter {
 public:
  XcbPresenter() = default;
  ~XcbPresenter() override;
  // False, with the reason, when the display cannot be used.
  bool Connect(const std::string& display, std::string& error);
  void Start(ConnectionLost onLost);

  ScreenDpi Dpi() const override { return dpi_; }
  std::uint32_t XWindowOf(HWND window) const override;
  bool Dragging() const override { return dragging_.load(); }
  void Sync() override;

  void TopLevelChanged(HWND window) override;
  void TopLevelDestroyed(HWND window) override;
  void SurfacePainted(HWND window, const RECT& rect) override;
  void BeginDrag(HWND window) override;

 private:
  struct Shown {
    xcb_window_t id = 0;
    xcb_gcontext_t gc = 0;
    std::uint8_t depth = 0;
    RECT rect{};
    bool mapped = false;
    bool visible = false;      // the window system shows it
    bool activates = true;     // takes the keyboard focus when clicked
    bool composited = false;   // layered, but blended here: the display cannot
    std::uint64_t stacking = 0;  // when it was last shown: later lies above
  };
  struct Drag {
    HWND window = nullptr;
    std::int32_t pointerX = 0;
    std::int32_t pointerY = 0;
    RECT start{};
  };

  xcb_atom_t Atom(const char* name);
  void ReadDpi();
  void ReadKeyboardMapping();
  Shown CreateXWindow(HWND window, const RECT& rect);
  // The whole image at (x, y) of the window.
  void PutImage(const Shown& shown, const Image& image, std::int32_t x, std::int32_t y);
  void Wake();
  void Run();
  void Handle(xcb_generic_event_t* event);
  HWND WindowOf(xcb_window_t id) const;
  void OnButton(const xcb_button_press_event_t& event, bool press);
  void OnMotion(const xcb_motion_notify_event_t& event);
  void OnKey(const xcb_key_press_event_t& event, bool press);
  std::uint32_t KeysymOf(xcb_keycode_t code, std::uint16_t state) const;
  void EndDrag();
  // The event thread's last act once the connection broke.
  void ReportConnectionLost();
  // A compositing manager owns the screen's selection, so the server blends
  // windows of a 32-bit visual over what lies below.
  bool CompositorRunning();
  // See xcb_presenter_blend.cpp. `changed`: the part of the screen to
  // compose again (root coordinates), all of it unless told.
  static constexpr RECT kWholeScreen{-0x4000'0000, -0x4000'0000, 0x4000'0000, 0x4000'0000};
  void Compose(HWND layered, const RECT& changed = kWholeScreen);
  void ComposeAbove(HWND window, const RECT& changed = kWholeScreen);
  bool IsComposited(HWND window) const;

  xcb_connection_t* connection_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
  xcb_visualid_t argbVisual_ = 0;
  xcb_colormap_t argbColormap_ = 0;
  bool swapBytes_ = false;
  std::uint32_t maxRequestBytes_ = 0;
  xcb_atom_t wmProtocols_ = 0;
  xcb_atom_t wmDeleteWindow_ = 0;
  xcb_atom_t motifHints_ = 0;
  xcb_atom_t netWmName_ = 0;
  xcb_atom_t netWmPid_ = 0;
  std::string wmClass_;
  xcb_atom_t utf8String_ = 0;
  xcb_atom_t compositorSelection_ = 0;  // _NET_WM_CM_S<screen>
  ScreenDpi dpi_;

  mutable std::mutex mutex_;
  // Held through a whole composition, from reading the windows to showing
  // the result: the UI thread and the event thread (on an expose) both
  // compose, and a composition from older pixels must not land last.
  std::mutex composeMutex_;
  std::map<HWND, Shown> shown_;
  Drag drag_;
  std::atomic<bool> dragging_{false};
  std::uint64_t nextStacking_ = 0;
  std::uint8_t minKeycode_ = 0;
  std::uint8_t keysymsPerCode_ = 0;
  std::vector<std::uint32_t> keysyms_;

  std::string displayName_;
  ConnectionLost onLost_;
  int wakeFd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace Platform::X11
