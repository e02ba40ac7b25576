/*
 * Scrolls a column of children by keeping one position and shifting the rest by it: painting
 * through a translation, mouse points by adding it, descendants by an offset of the opposite sign.
 * Wheel, thumb drag and focus all end in SetScrollPos followed by Redraw. A drag begins in
 * OnMouseDown, but the capture callbacks switch it on and off. While the content fits, painting
 * and mouse buttons and moves go to the base packer unshifted.
 */
#include "ui/widgets/scroll/scroll_area.h"

#include <algorithm>
#include <limits>

namespace WTLWidgets {

ScrollArea::ScrollArea(Object* parent, std::int32_t minimumThumbLength)
    : ObjectVerticalPacker(parent), minimumThumb_(minimumThumbLength) {
  debugName_ = L"::ScrollArea";
}

bool ScrollArea::IsScrollable() { return GetContentExtent() > GetContentHeight(); }

std::int32_t ScrollArea::GetContentExtent() {
  std::int32_t width = GetLayoutWidth();
  std::int32_t extent = 0;
  for (Object* child : GetChildren()) extent += child->GetLayoutHeight(width);
  return extent;
}

std::int32_t ScrollArea::GetMaxScrollPos() {
  std::int32_t max = GetContentExtent() - GetContentHeight();
  // Never 0, as GetThumbPos divides by it.
  return max > 0 ? max : 1;
}

std::int32_t ScrollArea::GetThumbLength() {
  std::int32_t extent = GetContentExtent();
  if (extent == 0) return 0;
  std::int32_t height = GetContentHeight();
  // Widened to 64 bits because the square may overflow. A 400-pixel area over an extent of 1000
  // gives a thumb of 160, if the minimum is no larger.
  auto length = static_cast<std::int32_t>(static_cast<std::int64_t>(height) * height / extent);
  return std::max(length, minimumThumb_);
}

std::int32_t ScrollArea::GetThumbTravel() { return GetContentHeight() - GetThumbLength(); }

std::int32_t ScrollArea::GetThumbPos() {
  if (!IsScrollable()) return 0;
  // With that area, position 300 of 600 and a travel of 240 put the thumb at 120.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(GetScrollPos()) * GetThumbTravel() / GetMaxScrollPos());
}

std::int32_t ScrollArea::GetScrollPos() { return position_; }

// Stores the value unchecked, so callers bring it into range first.
void ScrollArea::SetScrollPos(std::int32_t position) {
  position_ = position;
  SetScrollOffset(0, -position);
}

void ScrollArea::ScrollToTop() { SetScrollPos(0); }
void ScrollArea::ScrollToEnd() { SetScrollPos(GetMaxScrollPos()); }

std::int32_t ScrollArea::Clamp(std::int32_t position) { return std::clamp(position, 0, GetMaxScrollPos()); }

void ScrollArea::Paint(Platform::Painter& painter) {
  if (!IsVisibleInTree()) return;
  if (!IsScrollable()) {
    ObjectVerticalPacker::Paint(painter);
    return;
  }
  // Drawn before the clip and the translation, so the bar stays put while the content moves.
  PaintScrollBar(painter);
  painter.Save();
  painter.IntersectClip({x_, y_, width_, GetContentHeight()});
  painter.Translate(0, -GetScrollPos());
  ObjectVerticalPacker::Paint(painter);
  painter.Restore();
}

void ScrollArea::OnMouseWheel(std::int32_t, std::int32_t, Platform::WPARAM wParam, Platform::LPARAM) {
  if (!IsScrollable()) return;
  // The high word is signed: 0xFF88 is -120, a turn towards the user, which moves down. Its size
  // is ignored; each message is one step.
  auto delta = static_cast<std::int16_t>((wParam >> 16) & 0xFFFF);
  std::int32_t position = Clamp(GetScrollPos() + (delta < 0 ? kWheelStep : -kWheelStep));
  if (position == GetScrollPos()) return;
  SetScrollPos(position);
  Redraw();
}

std::uint32_t ScrollArea::OnMouseDown(std::int32_t x, std::int32_t y, bool flag) {
  if (!IsVisibleInTree()) return 0;
  if (!IsScrollable()) return ObjectVerticalPacker::OnMouseDown(x, y, flag);
  if (HitTestScrollBar(x, y)) {
    dragStartY_ = y;
    dragStartThumb_ = GetThumbPos();
    CaptureMouse(this);
    return std::numeric_limits<std::int32_t>::max();
  }
  return ObjectVerticalPacker::OnMouseDown(x, y + GetScrollPos(), false);
}

void ScrollArea::OnMouseMove(std::int32_t x, std::int32_t y) {
  if (!IsVisibleInTree()) return;
  if (!IsScrollable()) {
    ObjectVerticalPacker::OnMouseMove(x, y);
    return;
  }
  if (dragging_) {
    std::int32_t travel = GetThumbTravel();
    // Travel is negative when the minimum thumb is longer than the area, and std::clamp needs an
    // upper bound that is not below the lower one.
    std::int32_t thumb = std::clamp(dragStartThumb_ + (y - dragStartY_), 0, std::max(travel, 0));
    // A thumb dragged to 60 of 240 with a maximum of 600 gives position 150.
    std::int32_t position =
        travel == 0 ? 0 : static_cast<std::int32_t>(static_cast<std::int64_t>(GetMaxScrollPos()) * thumb / travel);
    SetScrollPos(position);
    Redraw();
    return;
  }
  ObjectVerticalPacker::OnMouseMove(x, y + GetScrollPos());
}

std::uint32_t ScrollArea::OnMouseUp(std::int32_t x, std::int32_t y) {
  if (!IsVisibleInTree()) return 0;
  if (!IsScrollable()) return ObjectVerticalPacker::OnMouseUp(x, y);
  ReleaseMouse(this);
  return ObjectVerticalPacker::OnMouseUp(x, y + GetScrollPos());
}

void ScrollArea::OnCaptureStarted(Object*) { dragging_ = true; }
void ScrollArea::OnCaptureLost() { dragging_ = false; }

void ScrollArea::OnChildFocused(Object* child) {
  if (!child || !child->IsVisibleInTree()) return;
  std::int32_t position = GetScrollPos();
  // How far the child's bottom lies below the visible part: an area at 100, 400 high, and a child
  // at 700, 50 high, give 250 at position 0.
  std::int32_t overflow = child->GetY() + child->GetContentHeight() - y_ - GetContentHeight() - position;
  if (overflow > 0) position += overflow;
  // Measured after the bottom edge moved in: the top edge wins, so a child
  // taller than the area shows its top.
  std::int32_t top = child->GetY() - y_ - position;
  if (top < 0) position += top;
  SetScrollPos(Clamp(position));
  Redraw();
}

}  // namespace WTLWidgets
