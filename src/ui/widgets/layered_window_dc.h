#pragma once
#include <memory>

#include "platform/window/image.h"
#include "platform/window/painter.h"
#include "platform/window/window_types.h"

namespace WTLWidgets {

// Paints a layered window (WS_EX_LAYERED) as a whole, with per-pixel alpha:
// the caller draws the entire window through the painter, in window
// coordinates starting transparent; the destructor presents the result at the
// window's position. An empty rectangle makes it do nothing.
class LayeredWindowDC {
 public:
  // The window's rectangle is in screen coordinates.
  LayeredWindowDC(const Platform::RECT& windowRect, Platform::HWND window);
  ~LayeredWindowDC();
  LayeredWindowDC(const LayeredWindowDC&) = delete;
  LayeredWindowDC& operator=(const LayeredWindowDC&) = delete;

  // Null when the rectangle is empty.
  Platform::Painter* GetPainter() noexcept { return painter_.get(); }

 private:
  Platform::HWND window_;
  Platform::POINT position_;
  Platform::Image bitmap_;
  std::unique_ptr<Platform::Painter> painter_;
};

}  // namespace WTLWidgets
