/*
 * Routes each window message to the widget tree or to a virtual hook of the dialog, and paints the
 * tree through an off-screen image. Mouse moves and releases go to the capture holder when there
 * is one, otherwise to the root, which passes them down. A result of 0 from a press or release
 * means that no widget took it.
 */
#include <cwctype>
#include <memory>

#include "platform/window/headless.h"
#include "platform/window/message_loop.h"
#include "platform/window/painter.h"
#include "platform/window/window.h"
#include "ui/widgets/dialog/base_dialog.h"
#include "ui/widgets/host_root.h"

// The message map of the dialog base, Enter and painting.
namespace OrvaInstaller {

using namespace Platform::Win32;

namespace {

constexpr wchar_t kFocusHelperClass[] = L"ObjectFocusHelper";
constexpr wchar_t kEditClass[] = L"Edit";

// Window class names are case-insensitive, so "EDIT" matches "Edit"; "Edit2" already fails on its
// length, 5 against 4.
bool IsClass(const std::wstring& name, const wchar_t* expected) {
  std::wstring_view wanted(expected);
  if (name.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (std::towlower(name[i]) != std::towlower(wanted[i])) return false;
  }
  return true;
}

}  // namespace

Platform::LRESULT BaseDialog::HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) {
  const std::int32_t x = Platform::PointParamX(lParam);
  const std::int32_t y = Platform::PointParamY(lParam);
  switch (message) {
    case WM_PAINT:
      PaintWindow();
      return 0;
    case WM_CLOSE:
      EndDialog(0);
      return 0;
    case WM_SHOWWINDOW:
      OnShowWindow(wParam != 0);
      return 0;
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND:
      // The low word is the id, the high word the notification code, and lParam the sending
      // control. Enter is taken only with code 0 and no control: wParam 0x03000005 is just
      // broadcast as code 0x300, id 5. The broadcast follows for IDOK too, after HandleEnter is
      // done.
      if ((wParam & 0xFFFF) == static_cast<Platform::WPARAM>(IDOK) && (wParam >> 16) == 0 && lParam == 0) {
        HandleEnter();
      }
      BroadcastCommand(wParam >> 16 & 0xFFFF, static_cast<std::intptr_t>(wParam & 0xFFFF));
      return 0;
    case WM_MOUSEMOVE:
      (capture_ ? capture_ : this)->OnMouseMove(x, y);
      return 0;
    case WM_LBUTTONDOWN:
      OnLeftButtonDown(x, y);
      return 0;
    case WM_LBUTTONUP:
      if ((capture_ ? capture_ : this)->OnMouseUp(x, y) == 0) OnCommand(0, false);
      return 0;
    case WM_MOUSEWHEEL:
      // The window system gives wheel points in client coordinates already.
      OnMouseWheel(x, y, wParam, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      if (WTLWidgets::Object* holder = capture_) {
        // Cleared before the callback, so a ReleaseMouse called from it returns at once and does
        // not notify twice.
        capture_ = nullptr;
        holder->OnCaptureLost();
      }
      return 0;
    case WTLWidgets::kDeferredUpdateMessage:
      // Cleared before the work, so a request raised while visibility is applied posts a new
      // message and is not lost.
      updatePosted_ = false;
      ApplyDeferredVisibility();
      if (window_) {
        Platform::InvalidateRect(window_, nullptr);
        // Paints now; WM_PAINT would otherwise wait until the queue has nothing else.
        Platform::UpdateWindow(window_);
      }
      return 0;
    case kLanguageChangedMessage:
      OnLanguageChanged();
      return 0;
    default:
      return Platform::DefWindowProcW(window_, message, wParam, lParam);
  }
}

void BaseDialog::OnLeftButtonDown(std::int32_t x, std::int32_t y) {
  if (OnMouseDown(x, y, false) == 0) {
    Platform::SetFocus(tabStop_);
    OnCommand(0, false);
  }
  Redraw();
}

void BaseDialog::HandleEnter() {
  Platform::HWND focus = Platform::GetFocus();
  if (!focus || focus == window_) return;
  const std::wstring className = Platform::GetClassNameW(focus);
  if (IsClass(className, kFocusHelperClass)) {
    WTLWidgets::Object* widget = WTLWidgets::ObjectOfFocusWindow(focus);
    if (widget && widget->HandlesEnterKey()) {
      // Sent, not posted, so the widget has dealt with the key before the command is broadcast.
      Platform::SendMessageW(focus, WM_KEYDOWN, VK_RETURN, 0);
    } else {
      PressDefaultObject();
    }
  } else if (IsClass(className, kEditClass)) {
    PressDefaultObject();
  }
}

void BaseDialog::PaintWindow() {
  Platform::PaintScope scope(window_);
  Platform::Painter* target = scope.GetPainter();
  if (!target) return;
  // Drawn off-screen first and copied in one go, so the window never shows a
  // half-painted tree.
  const Platform::RECT rect = scope.PaintRect();
  // The image covers only the area to repaint, not the whole window.
  Platform::Image buffer(rect.right - rect.left, rect.bottom - rect.top);
  if (buffer.IsEmpty()) return;
  {
    std::unique_ptr<Platform::Painter> painter = Platform::MakeImagePainter(buffer, Platform::GetScreenDpi().y);
    // The tree paints in client coordinates. With rect starting at (40, 100), client point (50,
    // 120) lands at (10, 20) in the image, and DrawImage puts it back at (50, 120). The inner
    // scope ends the painter before the image is copied.
    painter->Translate(-rect.left, -rect.top);
    painter->FillRectangle(GetWindowBackground(), {0, 0, GetCurrentWidth(), GetContentHeight()});
    Paint(*painter);
  }
  target->DrawImage(buffer, rect.left, rect.top);
}

}  // namespace OrvaInstaller
