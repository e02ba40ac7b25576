#pragma once
#include <atomic>

#include "platform/window/window_types.h"
#include "ui/widgets/packers.h"

// The root of a widget tree with the window that hosts it: a vertical packer
// that turns the window's mouse, timer and paint messages into the tree's
// operations and answers what the tree asks its root (redraw, layout,
// capture). Requests from the tree are posted as WM_USER+1 and handled on the
// window's thread: deferred visibility is applied, then the whole window is
// repainted at once. Requests made before that message is handled share it, so
// a burst of changes (a click: hover, press, check, focus) costs one repaint.
namespace WTLWidgets {

inline constexpr std::uint32_t kDeferredUpdateMessage = 0x0400 + 1;  // WM_USER+1

class HostRoot : public ObjectVerticalPacker {
 public:
  // A hidden top-level window owned by `owner` (may be null).
  HostRoot(Platform::HWND owner, std::uint32_t backgroundColour);
  ~HostRoot() override;

  // Moves and sizes the window and the root with it (the root sits at the
  // client origin).
  void Place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

  Platform::HWND GetHostWindow() override { return window_; }
  Platform::HWND GetDialogWindow() override { return window_; }
  void RequestDeferredUpdate() override;
  void Redraw() override { RequestDeferredUpdate(); }
  void Relayout() override;
  void CaptureMouse(Object* object) override;
  void ReleaseMouse(Object* object) override;
  Object* GetMouseCapture() override { return capture_; }
  void ReturnFocusToRoot() override;

 protected:
  // The window's messages; the default handles the ones above and IDOK
  // (Enter): the focused object's own Enter when it takes it, else the
  // command of the default object.
  virtual Platform::LRESULT HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam);

 private:
  void PaintWindow();

  Platform::HWND window_ = nullptr;
  std::uint32_t background_;
  Object* capture_ = nullptr;
  // Set from any thread while a WM_USER+1 is on its way.
  std::atomic<bool> updatePosted_{false};
};

}  // namespace WTLWidgets
