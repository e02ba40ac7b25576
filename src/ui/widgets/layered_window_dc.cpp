/*
 * Gives the caller a bitmap to draw a whole layered window on, and hands it to the window on
 * destruction.
 */
#include "ui/widgets/layered_window_dc.h"

#include "platform/window/layered_window.h"
#include "ui/widgets/dpi.h"

namespace WTLWidgets {

LayeredWindowDC::LayeredWindowDC(const Platform::RECT& windowRect, Platform::HWND window)
    : window_(window), position_{windowRect.left, windowRect.top} {
  std::int32_t width = windowRect.right - windowRect.left;
  std::int32_t height = windowRect.bottom - windowRect.top;
  // An empty rectangle leaves painter_ null, which the destructor takes as the sign that there is
  // nothing to present.
  if (width <= 0 || height <= 0) return;
  bitmap_ = Platform::Image(width, height);
  painter_ = Platform::MakeImagePainter(bitmap_, GetScreenDpi().y);
}

LayeredWindowDC::~LayeredWindowDC() {
  if (!painter_) return;
  painter_.reset();  // finishes the drawing before the bitmap is shown
  Platform::UpdateLayeredWindow(window_, position_, bitmap_);
}

}  // namespace WTLWidgets
