/*
 * Drives a drawn scroll thumb from the native control's scroll state. Extent and position are read
 * from the control at each call and nothing is cached, so the thumb cannot drift from the text;
 * setting a position goes the other way, as a message to the control. Without a control the
 * readers give 0 and the setter does nothing.
 */
#include "ui/widgets/edit/rich_edit_widget_scroll.h"

#include "platform/window/controls.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/edit/rich_edit_widget.h"

namespace WTLWidgets {

using namespace Platform::Win32;

namespace {

// The control's vertical scroll info; false without a control.
bool ReadRichEditScrollInfo(Platform::HWND control, Platform::SCROLLINFO& info) {
  // The mask selects what GetScrollInfo fills in; the page size is not among it, so callers must
  // not use nPage.
  info.fMask = SIF_RANGE | SIF_POS | SIF_TRACKPOS;
  return control && Platform::GetScrollInfo(control, SB_VERT, &info);
}

}  // namespace

RichEditWidgetScroll::RichEditWidgetScroll(RichEditWidget* owner)
    : ScrollArea(owner, kRichEditMinimumThumb), owner_(owner) {
  debugName_ = L"::RichEditWidgetScroll";
}

std::int32_t RichEditWidgetScroll::GetContentExtent() {
  Platform::SCROLLINFO info;
  return ReadRichEditScrollInfo(owner_->GetControlWindow(), info) ? info.nMax : 0;
}

std::int32_t RichEditWidgetScroll::GetScrollPos() {
  Platform::SCROLLINFO info;
  return ReadRichEditScrollInfo(owner_->GetControlWindow(), info) ? info.nPos : 0;
}

void RichEditWidgetScroll::SetScrollPos(std::int32_t position) {
  Platform::HWND control = owner_->GetControlWindow();
  if (!control) return;
  // The message sets both axes, so the horizontal position goes to 0 each time.
  Platform::POINT point{0, position};
  Platform::SendMessageW(control, EM_SETSCROLLPOS, 0, reinterpret_cast<Platform::LPARAM>(&point));
}

void RichEditWidgetScroll::Paint(Platform::Painter& painter) {
  if (!IsVisibleInTree()) return;
  // The packer's Paint is called by name, which bypasses any painting of the scroll area in
  // between.
  ObjectVerticalPacker::Paint(painter);
  PaintScrollBar(painter);
}

void RichEditWidgetScroll::PaintScrollBar(Platform::Painter& painter) {
  painter.FillRectangle(kRichEditThumbColour, {x_, y_ + GetThumbPos(), width_, GetThumbLength()});
}

bool RichEditWidgetScroll::HitTestScrollBar(std::int32_t x, std::int32_t y) {
  std::int32_t top = y_ + GetThumbPos();
  // The edges themselves do not count: with top 10 and length 20, y hits from 11 to 29. There is
  // no check on the right side.
  return x > x_ && y > top && y < top + GetThumbLength();
}

}  // namespace WTLWidgets
