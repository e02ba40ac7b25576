/*
 * Routes mouse input through a tree of objects and turns presses into commands. Moves and leaves
 * keep the hover state current down the tree, while a press is offered to the children under the
 * pointer before the object takes it. When the command waits for the release, the press sets the
 * pressed state and captures the mouse, and the release reads both. While mouseTarget_ is set,
 * presses and releases go there instead.
 */
#include "ui/widgets/object.h"
#include "ui/widgets/text_measure.h"

namespace WTLWidgets {

namespace {

// The far offset is passed separately because the last pixel inside a span lies one short of its
// length: for a width of 100, Centre gives 50 and Far gives 99.
std::int32_t AlignOffset(Platform::TextAlign alignment, std::int32_t space, std::int32_t farOffset) {
  if (alignment == Platform::TextAlign::Centre) return space / 2;
  if (alignment == Platform::TextAlign::Far) return farOffset;
  return 0;
}

}  // namespace

bool HitTest(Object& object, std::int32_t px, std::int32_t py) {
  if (!object.IsVisible() || (object.parent_ && !object.parent_->IsVisibleInTree())) return false;
  if (object.clickMode_ == 1) {
    // The text's own box, as the string format places it in the layout rectangle.
    double left = object.x_ + object.padLeft_;
    double top = object.y_ + object.padTop_;
    double width = object.width_ - object.padRight_ - object.padLeft_;
    double height = object.GetContentHeight() - object.padBottom_ - object.padTop_;
    Platform::TextExtent extent = GetTextMetrics().Measure(object.font_, object.text_, width);
    double boxX = left, boxY = top;
    // With 100 of width and text 40 wide, Centre starts the box 30 in and Far 60 in.
    if (object.format_.alignment == Platform::TextAlign::Centre) boxX += (width - extent.width) / 2;
    if (object.format_.alignment == Platform::TextAlign::Far) boxX += width - extent.width;
    if (object.format_.lineAlignment == Platform::TextAlign::Centre) boxY += (height - extent.height) / 2;
    if (object.format_.lineAlignment == Platform::TextAlign::Far) boxY += height - extent.height;
    return boxX <= px && px < boxX + extent.width && boxY <= py && py < boxY + extent.height;
  }
  return object.x_ <= px && px < object.x_ + object.width_ && object.y_ <= py &&
         py < object.y_ + object.GetContentHeight();
}

void Object::OnMouseMove(std::int32_t x, std::int32_t y) {
  if (!IsVisibleInTree()) return;
  if (!IsHover()) {
    SetHover(true);
    if (NeedsHoverRedraw()) Redraw();
  }
  for (Object* child : GetChildren()) {
    if (HitTest(*child, x, y)) {
      child->OnMouseMove(x, y);
    } else {
      // A child not under the pointer is told on every move, which is how a sibling loses its
      // hover when the pointer crosses to the next one.
      child->OnMouseLeave();
    }
  }
}

void Object::OnMouseWheel(std::int32_t x, std::int32_t y, Platform::WPARAM wParam, Platform::LPARAM lParam) {
  if (!IsVisibleInTree()) return;
  for (Object* child : GetChildren()) {
    if (HitTest(*child, x, y)) child->OnMouseWheel(x, y, wParam, lParam);
  }
}

void Object::OnMouseLeave() {
  if (!IsVisibleInTree()) return;
  if (IsHover()) {
    SetHover(false);
    if (NeedsHoverRedraw()) Redraw();
  }
  for (Object* child : GetChildren()) child->OnMouseLeave();
}

std::uint32_t Object::OnMouseDown(std::int32_t x, std::int32_t y, bool flag) {
  if (mouseTarget_) return mouseTarget_->OnMouseDown(x, y, flag);
  if (!IsVisibleInTree()) return 0;
  for (Object* child : GetChildren()) {
    if (!HitTest(*child, x, y)) continue;
    // An id of 0 means the child did not claim the press, so the search goes on and may end with
    // this object.
    if (std::uint32_t id = child->OnMouseDown(x, y, flag)) return id;
  }
  if (focusMode_ == 1) SetFocused(true);
  if (clickMode_ == 0) {
    if (id_ != 0) SendCommand(id_, flag);
  } else if (!flag) {
    SetPressed(true);
    if (NeedsPressedRedraw()) Redraw();
    CaptureMouse(this);
  }
  return HitTest(*this, x, y) ? id_ : 0;
}

std::uint32_t Object::OnMouseUp(std::int32_t x, std::int32_t y) {
  if (mouseTarget_) return mouseTarget_->OnMouseUp(x, y);
  // Read before the capture is released: a captured object counts as hit even when the pointer has
  // left its box.
  bool inside = GetMouseCapture() == this || HitTest(*this, x, y);
  // Comes before the visibility test, so an object hidden during a press still gives up the mouse.
  ReleaseMouse(this);
  if (!IsVisibleInTree()) return 0;
  if (IsPressed()) {
    SetPressed(false);
    if (NeedsPressedRedraw()) Redraw();
    if (clickMode_ != 0 && inside && id_ != 0) SendCommand(id_, false);
  }
  for (Object* child : GetChildren()) {
    if (std::uint32_t id = child->OnMouseUp(x, y)) return id;
  }
  return inside ? id_ : 0;
}

void Object::OnCaptureStarted(Object*) {}
void Object::OnCaptureLost() {}

// Sends a press and release through the root, so normal routing picks the receiver. The point
// follows the text alignment because in click mode 1 only the text's box can be hit.
void Object::Click() {
  Object* root = GetDialogWindow() ? this : (parent_ ? parent_->FindDialogRoot() : nullptr);
  if (!root) return;
  std::int32_t innerWidth = width_ - padRight_ - padLeft_;
  std::int32_t innerHeight = height_ - padBottom_ - padTop_;
  std::int32_t px = x_ + padLeft_ + AlignOffset(format_.alignment, innerWidth, innerWidth - 1);
  std::int32_t py = y_ + padTop_ + AlignOffset(format_.lineAlignment, innerHeight, innerHeight - 1);
  root->OnMouseDown(px, py, false);
  root->OnMouseUp(px, py);
}

}  // namespace WTLWidgets
