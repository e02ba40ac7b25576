/*
 * Connects a tree of widgets to a popup window of its own: the object is the root of the tree, and
 * HandleMessage turns window messages into calls on it. Mouse moves and releases go to the
 * capturing object if there is one, otherwise into the tree from the root. Changes that can wait
 * are gathered into one posted message, which applies deferred visibility and repaints. The window
 * lives as long as the object.
 */
#include "ui/widgets/host_root.h"

#include "platform/threading/thread.h"
#include "platform/window/message_loop.h"
#include "platform/window/painter.h"
#include "platform/window/window.h"
#include "platform/window/window_owner.h"

namespace WTLWidgets {

using namespace Platform::Win32;

namespace {
constexpr wchar_t kClassName[] = L"OrvaWidgetHost";
}

HostRoot::HostRoot(Platform::HWND owner, std::uint32_t backgroundColour)
    : ObjectVerticalPacker(nullptr), background_(backgroundColour) {
  debugName_ = L"::HostRoot";
  // A tree built on another thread than the UI thread belongs to that thread.
  if (!IsUiThread()) SetOwnerThread(Platform::GetCurrentThreadId());
  Platform::RegisterClassW(kClassName, &Platform::OwnedWindow::Procedure<HostRoot, &HostRoot::HandleMessage>);
  // Created with no size and not visible; Place gives it its bounds.
  window_ = Platform::CreateWindowExW(0, kClassName, L"", WS_POPUP, 0, 0, 0, 0, owner, 0);
  Platform::OwnedWindow::Attach(window_, this);
}

HostRoot::~HostRoot() {
  // Detached first, because destroying a window sends it messages, and these must not reach an
  // object that is being destroyed.
  Platform::OwnedWindow::Detach(window_);
  Platform::DestroyWindow(window_);
}

void HostRoot::Place(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
  Platform::SetWindowPos(window_, x, y, width, height, 0);
  // Widgets use client coordinates, so the root stays at 0, 0 wherever the window is put.
  SetPosition(0, 0);
  SetWidth(width);
  SetHeight(height);
  Relayout();
}

void HostRoot::RequestDeferredUpdate() {
  // The exchange lets only the first of several requests post; the others are covered by the
  // message already waiting.
  if (updatePosted_.exchange(true)) return;
  // A failed post (no window yet or any more) must not swallow later requests.
  if (!Platform::PostMessageW(window_, kDeferredUpdateMessage, 0, 0)) updatePosted_ = false;
}

void HostRoot::Relayout() {
  Arrange();
  if (!AreUpdatesSuspended()) Redraw();
}

void HostRoot::CaptureMouse(Object* object) {
  if (object) object->OnCaptureStarted(object);
  // The window takes the capture only when no object had it; a later call just changes which
  // object gets the moves and releases.
  if (!capture_) Platform::SetCapture(window_);
  capture_ = object;
}

void HostRoot::ReleaseMouse(Object*) {
  if (capture_) capture_->OnCaptureLost();
  // Another window may have taken the capture meanwhile, and that one must not be released.
  if (Platform::GetCapture() == window_) Platform::ReleaseCapture();
  capture_ = nullptr;
}

void HostRoot::ReturnFocusToRoot() { Platform::SetFocus(window_); }

void HostRoot::PaintWindow() {
  Platform::PaintScope scope(window_);
  Platform::Painter* painter = scope.GetPainter();
  if (!painter) return;
  Platform::RECT client{};
  Platform::GetClientRect(window_, &client);
  // The whole client area is filled first, so the widgets are painted over a fresh background.
  painter->FillRectangle(background_, {0, 0, client.right, client.bottom});
  Paint(*painter);
}

Platform::LRESULT HostRoot::HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) {
  std::int32_t x = Platform::PointParamX(lParam);
  std::int32_t y = Platform::PointParamY(lParam);
  switch (message) {
    case kDeferredUpdateMessage:
      // Cleared before the work, so that a request made during the update posts a new message and
      // is not lost.
      updatePosted_ = false;
      ApplyDeferredVisibility();
      Platform::InvalidateRect(window_, nullptr);
      // Paints at once instead of waiting for the queue to run empty.
      Platform::UpdateWindow(window_);
      return 0;
    case WM_PAINT:
      PaintWindow();
      return 0;
    case WM_MOUSEMOVE:
      (capture_ ? capture_ : this)->OnMouseMove(x, y);
      return 0;
    // Unlike moves and releases, a press goes through the tree from the root even during a
    // capture.
    case WM_LBUTTONDOWN:
      OnMouseDown(x, y, false);
      return 0;
    case WM_LBUTTONUP:
      (capture_ ? capture_ : this)->OnMouseUp(x, y);
      return 0;
    case WM_MOUSEWHEEL:
      // The window system gives wheel points in client coordinates, like
      // the other mouse messages.
      OnMouseWheel(x, y, wParam, lParam);
      return 0;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_COMMAND:
      // Dialog keyboard handling turns Enter into this command. A focused widget that handles
      // Enter gets the key itself; otherwise the default object's command is sent, and with no
      // default object nothing happens.
      if (wParam == static_cast<Platform::WPARAM>(IDOK)) {
        Platform::HWND focus = Platform::GetFocus();
        Object* focused = ObjectOfFocusWindow(focus);
        if (focused && focused->HandlesEnterKey()) {
          Platform::SendMessageW(focus, WM_KEYDOWN, VK_RETURN, 0);
        } else if (Object* found = FindDefaultObject()) {
          found->SendCommand(found->GetId(), false);
        }
        return 0;
      }
      SendCommand(static_cast<std::uint32_t>(wParam), false);
      return 0;
    default:
      return Platform::DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace WTLWidgets
