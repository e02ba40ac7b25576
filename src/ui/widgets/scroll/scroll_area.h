#pragma once
#include <cstdint>

#include "ui/widgets/packers.h"

namespace WTLWidgets {

// A vertical packer whose content may be taller than itself: it shows its
// children at a scroll position, scrolls on the wheel (30 pixels a notch),
// on dragging the bar's thumb and when a descendant gains the focus. The
// children keep their positions in content coordinates: painting goes through
// a translation and a clip, mouse points are translated before they are
// passed on, and the offset is pushed down with SetScrollOffset so native
// controls move with the content. Kinds draw the bar and say where its thumb
// is grabbed; a kind may take position and extent from elsewhere (a native
// control) by overriding the virtual operations below.
//
// Geometry, with height = GetContentHeight() and integer divisions:
//   thumb length = 0 for an extent of 0, else max(height * height / extent, minimum)
//   thumb travel = height - thumb length
//   max position = extent - height, or 1 when that is not positive
//   thumb offset = 0 when not scrollable, else position * travel / max position
class ScrollArea : public ObjectVerticalPacker {
 public:
  static constexpr std::int32_t kWheelStep = 30;  // pixels, not scaled

  ScrollArea(Object* parent, std::int32_t minimumThumbLength);

  void OnChildFocused(Object* child) override;
  void Paint(Platform::Painter& painter) override;
  void OnMouseMove(std::int32_t x, std::int32_t y) override;
  void OnMouseWheel(std::int32_t x, std::int32_t y, Platform::WPARAM wParam, Platform::LPARAM lParam) override;
  std::uint32_t OnMouseDown(std::int32_t x, std::int32_t y, bool flag) override;
  std::uint32_t OnMouseUp(std::int32_t x, std::int32_t y) override;
  void OnCaptureStarted(Object* object) override;
  void OnCaptureLost() override;

  virtual void PaintScrollBar(Platform::Painter& painter) = 0;
  // Whether a press at the point grabs the thumb.
  virtual bool HitTestScrollBar(std::int32_t x, std::int32_t y) = 0;
  // The content is taller than the area.
  virtual bool IsScrollable();
  virtual std::int32_t GetThumbTravel();
  virtual std::int32_t GetMaxScrollPos();
  // The children's heights at the area's layout width, summed.
  virtual std::int32_t GetContentExtent();
  virtual std::int32_t GetScrollPos();
  // Stores the position and moves the descendants' offset; does not redraw.
  virtual void SetScrollPos(std::int32_t position);

  std::int32_t GetThumbPos();
  std::int32_t GetThumbLength();
  // Neither redraws; the caller does.
  void ScrollToTop();
  void ScrollToEnd();
  bool IsDragging() const { return dragging_; }

 private:
  std::int32_t Clamp(std::int32_t position);

  std::int32_t position_ = 0;
  bool dragging_ = false;
  std::int32_t dragStartY_ = 0;
  std::int32_t dragStartThumb_ = 0;
  std::int32_t minimumThumb_;
};

}  // namespace WTLWidgets
