/*
 * Keeps a native child control in step with a widget. Changes of position, size, scroll offset or
 * layout go to the base class or the fields first and then to SyncControl, which reads the new
 * values and moves the control. Changes of visibility go through UpdateControlVisibility. Both
 * paths start with EnsureControl, so whichever comes first while the widget is visible and has a
 * host window makes the control.
 */
#include "ui/widgets/edit/control_widget.h"

#include <algorithm>

#include "platform/window/message_loop.h"
#include "platform/window/window.h"

namespace WTLWidgets {

using namespace Platform::Win32;

ControlWidget::ControlWidget(Object* parent, std::uint32_t controlId, std::int32_t width, std::int32_t height)
    : Object(parent, 0) {
  debugName_ = L"::ControlWidget";
  SetFocusMode(1);
  SetWidth(width);
  SetFixedWidth(width);
  SetHeight(height);
  SetId(controlId);
}

ControlWidget::~ControlWidget() {
  if (control_) Platform::DestroyWindow(control_);
}

// An existing control counts even when the widget is hidden, which is what lets
// UpdateControlVisibility hide it; a hidden widget never makes a new one.
bool ControlWidget::EnsureControl() {
  if (!control_ && IsVisible()) {
    if (Platform::HWND host = GetHostWindow()) control_ = CreateControl(host);
    // A control made while its page is built hidden would otherwise stand
    // shown at its first place, over whatever the window paints there.
    if (control_ && !IsVisibleInTree()) Platform::ShowWindow(control_, SW_HIDE);
  }
  return control_ != nullptr;
}

void ControlWidget::SyncControl() {
  if (AreUpdatesSuspended() || !EnsureControl()) return;
  std::int32_t left = x_ + offsetX_;
  std::int32_t top = y_ + offsetY_;
  std::int32_t height = GetContentHeight();
  if (Object* clip = GetUserData()) {
    // A window region is relative to the control's own corner, hence the subtraction. With a clip
    // spanning x 10 to 110 and a control at 90 that is 50 wide, the cut runs from 0 to 20, so the
    // left 20 pixels show.
    Platform::RECT cut{std::max(clip->GetX(), left) - left, std::max(clip->GetY(), top) - top,
                       std::min(clip->GetX() + clip->GetCurrentWidth(), left + width_) - left,
                       std::min(clip->GetY() + clip->GetContentHeight(), top + height) - top};
    // Without overlap the edges would come out reversed; an empty rectangle cuts everything away.
    if (cut.left >= cut.right || cut.top >= cut.bottom) cut = {};
    Platform::SetWindowRgn(control_, &cut, true);
  }
  Platform::SetWindowPos(control_, HWND_BOTTOM, left, top, width_, height, 0);
  Platform::RedrawWindow(control_, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void ControlWidget::UpdateControlVisibility() {
  if (!EnsureControl()) return;
  // Asks about the whole tree: a widget marked visible under a hidden parent must have its control
  // hidden as well.
  if (!IsVisibleInTree()) {
    Platform::ShowWindow(control_, SW_HIDE);
    return;
  }
  Platform::ShowWindow(control_, SW_SHOW);
  // Places the control after showing it; while updates are suspended this does nothing, and a
  // later sync places it.
  SyncControl();
}

void ControlWidget::SetFocused(bool focused) {
  if (!control_) return;
  if (focused) {
    Platform::SetFocus(control_);
  } else {
    ReturnFocusToRoot();
  }
}

bool ControlWidget::IsFocused() const { return control_ && Platform::GetFocus() == control_; }

void ControlWidget::Show() {
  if (IsVisible()) return;
  SetVisible(true);
  UpdateControlVisibility();
}

void ControlWidget::Hide() {
  if (!IsVisible()) return;
  SetVisible(false);
  UpdateControlVisibility();
}

void ControlWidget::OnShown() {
  Object::OnShown();
  UpdateControlVisibility();
}

void ControlWidget::OnHidden() {
  Object::OnHidden();
  UpdateControlVisibility();
}

void ControlWidget::Arrange() {
  Object::Arrange();
  SyncControl();
}

void ControlWidget::SyncNativeWindows() {
  Object::SyncNativeWindows();
  SyncControl();
}

void ControlWidget::SetScrollOffset(std::int32_t dx, std::int32_t dy) {
  // Stored even when no control exists yet, so one made later starts at the scrolled place.
  offsetX_ = dx;
  offsetY_ = dy;
  SyncControl();
}

void ControlWidget::SetPosition(std::int32_t x, std::int32_t y) {
  // An unchanged position returns early, which spares the native move and the immediate repaint in
  // SyncControl.
  if (x == x_ && y == y_) return;
  Object::SetPosition(x, y);
  SyncControl();
}

void ControlWidget::SetWidth(std::int32_t width) {
  if (width == width_) return;
  Object::SetWidth(width);
  SyncControl();
}

void ControlWidget::SetHeight(std::int32_t height) {
  if (height == height_) return;
  Object::SetHeight(height);
  SyncControl();
}

void ControlWidget::SetFixedWidth(std::int32_t width) {
  if (width == GetFixedWidth()) return;
  Object::SetFixedWidth(width);
  SyncControl();
}

void ControlWidget::SetFixedHeight(std::int32_t height) {
  if (height == GetFixedHeight()) return;
  Object::SetFixedHeight(height);
  SyncControl();
}

}  // namespace WTLWidgets
