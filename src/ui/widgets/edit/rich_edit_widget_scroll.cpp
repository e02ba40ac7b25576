#include "ui/widgets/edit/rich_edit_widget_scroll.h"

#include <algorithm>

#include "platform/window/controls.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/edit/rich_edit_widget.h"

namespace WTLWidgets {

using namespace Platform::Win32;

RichEditWidgetScroll::RichEditWidgetScroll(RichEditWidget* owner) : ObjectVerticalPacker(owner), owner_(owner) {
  debugName_ = L"::RichEditWidgetScroll";
}

std::int32_t RichEditWidgetScroll::GetContentExtent() {
  Platform::HWND control = owner_->GetControlWindow();
  Platform::SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_POS | SIF_TRACKPOS;
  if (!control || !Platform::GetScrollInfo(control, SB_VERT, &info)) return 0;
  return info.nMax;
}

std::int32_t RichEditWidgetScroll::GetScrollPos() {
  Platform::HWND control = owner_->GetControlWindow();
  Platform::SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_POS | SIF_TRACKPOS;
  if (!control || !Platform::GetScrollInfo(control, SB_VERT, &info)) return 0;
  return info.nPos;
}

void RichEditWidgetScroll::SetScrollPos(std::int32_t position) {
  Platform::HWND control = owner_->GetControlWindow();
  if (!control) return;
  Platform::POINT point{0, position};
  Platform::SendMessageW(control, EM_SETSCROLLPOS, 0, reinterpret_cast<Platform::LPARAM>(&point));
}

std::int32_t RichEditWidgetScroll::GetThumbLength() {
  std::int32_t extent = GetContentExtent();
  if (extent == 0) return 0;
  std::int32_t height = GetContentHeight();
  return std::max(height * height / extent, kRichEditMinimumThumb);
}

std::int32_t RichEditWidgetScroll::GetThumbTravel() { return GetContentHeight() - GetThumbLength(); }

std::int32_t RichEditWidgetScroll::GetMaxScrollPos() {
  std::int32_t most = GetContentExtent() - GetContentHeight();
  return most > 0 ? most : 1;
}

std::int32_t RichEditWidgetScroll::GetThumbPos() { return GetScrollPos() * GetThumbTravel() / GetMaxScrollPos(); }

void RichEditWidgetScroll::Paint(Platform::Painter& painter) {
  if (!IsVisibleInTree()) return;
  ObjectVerticalPacker::Paint(painter);
  PaintScrollBar(painter);
}

void RichEditWidgetScroll::PaintScrollBar(Platform::Painter& painter) {
  painter.FillRectangle(kRichEditThumbColour, {x_, y_ + GetThumbPos(), width_, GetThumbLength()});
}

bool RichEditWidgetScroll::HitTestScrollBar(std::int32_t x, std::int32_t y) {
  std::int32_t top = y_ + GetThumbPos();
  return x > x_ && y > top && y < top + GetThumbLength();
}

std::uint32_t RichEditWidgetScroll::OnMouseDown(std::int32_t x, std::int32_t y, bool flag) {
  if (!IsVisibleInTree()) return 0;
  if (!HitTestScrollBar(x, y)) return ObjectVerticalPacker::OnMouseDown(x, y, flag);
  dragStartY_ = y;
  dragStartThumb_ = GetThumbPos();
  CaptureMouse(this);
  return 0x7FFFFFFF;
}

void RichEditWidgetScroll::OnMouseMove(std::int32_t x, std::int32_t y) {
  if (!IsVisibleInTree()) return;
  if (!dragging_) return ObjectVerticalPacker::OnMouseMove(x, y);
  std::int32_t travel = GetThumbTravel();
  std::int32_t thumb = std::clamp(dragStartThumb_ + (y - dragStartY_), 0, std::max(travel, 0));
  SetScrollPos(travel > 0 ? GetMaxScrollPos() * thumb / travel : 0);
  Redraw();
}

std::uint32_t RichEditWidgetScroll::OnMouseUp(std::int32_t x, std::int32_t y) {
  if (!IsVisibleInTree()) return 0;
  ReleaseMouse(this);
  return ObjectVerticalPacker::OnMouseUp(x, y);
}

void RichEditWidgetScroll::OnCaptureStarted(Object*) { dragging_ = true; }
void RichEditWidgetScroll::OnCaptureLost() { dragging_ = false; }

}  // namespace WTLWidgets
