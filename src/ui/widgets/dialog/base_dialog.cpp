/*
 * Runs the life of a dialog window around its widget tree: Create makes the native window,
 * attaches the object and sends WM_INITDIALOG, which builds the focus sentinel and then the
 * widgets' windows. DoModal wraps that with the modal loop and the teardown. Requests coming up
 * from the tree (redraw, mouse capture, focus, links) end here and turn into window calls.
 * window_, tabStop_ and capture_ are shared with the message map, and a null window_ means there
 * is no window.
 */
#include "ui/widgets/dialog/base_dialog.h"
#include "ui/widgets/host_root.h"

#include "platform/threading/thread.h"
#include "platform/window/message_loop.h"
#include "platform/window/shell_open.h"
#include "platform/window/window.h"
#include "platform/window/window_owner.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/text/link_open_policy.h"

namespace OrvaInstaller {

using namespace Platform::Win32;

namespace {


Platform::LRESULT TabStopProcedure(Platform::HWND window, std::uint32_t message, Platform::WPARAM wParam,
                                   Platform::LPARAM lParam) {
  return Platform::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

BaseDialog::BaseDialog(WTLWidgets::Object* parent) : ObjectVerticalPacker(parent) {
  debugName_ = L"::BaseDialog";
  // A dialog built on another thread than the UI thread owns its own tree.
  if (!WTLWidgets::IsUiThread()) SetOwnerThread(Platform::GetCurrentThreadId());
  Show();
}

// Only a window that DoModal has not already torn down is left here. It is detached before it is
// destroyed because the derived part of the object is gone by now, so its message overrides can no
// longer run.
BaseDialog::~BaseDialog() {
  if (window_) {
    Platform::OwnedWindow::Detach(window_);
    Platform::DestroyWindow(window_);
  }
}

Platform::HWND BaseDialog::Create(Platform::HWND parent) {
  // A second call fails, so DoModal on a dialog already made with Create returns -1.
  if (window_) return nullptr;
  Platform::RegisterClassW(kDialogClass, &Platform::OwnedWindow::Procedure<BaseDialog, &BaseDialog::HandleMessage>);
  window_ = Platform::CreateWindowExW(0, kDialogClass, L"", WS_POPUP, 0, 0, 0, 0, parent, 0);
  if (!window_) return nullptr;
  // Attached before WM_INITDIALOG is sent, since that message has to reach this object's
  // HandleMessage.
  Platform::OwnedWindow::Attach(window_, this);
  Platform::SendMessageW(window_, WM_INITDIALOG, 0, 0);
  return window_;
}

std::intptr_t BaseDialog::DoModal(Platform::HWND parent) {
  if (!Create(parent)) return -1;
  std::intptr_t result = Platform::RunModalLoop(window_);
  Platform::HWND window = window_;
  // Destroying the window also destroys its children, the sentinel included, so the handles are
  // cleared first and nothing reached during destruction sees stale ones.
  Platform::OwnedWindow::Detach(window);
  window_ = nullptr;
  tabStop_ = nullptr;
  capture_ = nullptr;
  Platform::DestroyWindow(window);
  return result;
}

void BaseDialog::EndDialog(std::intptr_t result) {
  if (!window_) return;
  // The window is only hidden here; DoModal destroys it after the loop returns, so code still
  // running in a handler keeps a valid window_.
  Platform::ShowWindow(window_, SW_HIDE);
  Platform::EndDialog(window_, result);
}

void BaseDialog::PressDefaultObject() {
  if (WTLWidgets::Object* found = FindDefaultObject()) found->SendCommand(found->GetId(), false);
}

void BaseDialog::ReturnFocusToRoot() {
  Platform::SetFocus(window_);
  Platform::SetFocus(tabStop_);
}

void BaseDialog::RequestDeferredUpdate() {
  // window_ is tested first, so a request made before the window exists leaves the flag clear and
  // does not block later ones.
  if (!window_ || updatePosted_.exchange(true)) return;
  Platform::PostMessageW(window_, WTLWidgets::kDeferredUpdateMessage, 0, 0);
}

void BaseDialog::CaptureMouse(WTLWidgets::Object* object) {
  if (object) object->OnCaptureStarted(object);
  // While a widget holds the mouse the window already has the native capture, so a handover only
  // swaps capture_.
  if (!capture_) Platform::SetCapture(window_);
  capture_ = object;
}

void BaseDialog::ReleaseMouse(WTLWidgets::Object*) {
  if (!capture_) return;
  // Forgotten first: releasing the window's capture reports WM_CAPTURECHANGED.
  WTLWidgets::Object* holder = capture_;
  capture_ = nullptr;
  holder->OnCaptureLost();
  Platform::ReleaseCapture();
}

void BaseDialog::Relayout() {
  if (AreUpdatesSuspended()) return;
  Arrange();
  Redraw();
}

bool BaseDialog::OnLink(const std::wstring& link) {
  if (!WTLWidgets::IsLinkAllowedToOpen(link, GetLinkLogFolder())) return false;
  Platform::ShellExecuteW(window_, L"open", link, L"", L"", SW_SHOW);
  return true;
}

std::uint32_t BaseDialog::GetWindowBackground() const { return DialogBackgroundColour; }

std::intptr_t BaseDialog::OnInitDialog() {
  MakeTabStopWindow();
  // After the sentinel, so Tab goes from it to the first widget.
  CreateWindows();
  return 0;
}

void BaseDialog::OnShowWindow(bool) { Platform::SetFocus(tabStop_); }

void BaseDialog::MakeTabStopWindow() {
  // Registering again on every dialog fails harmlessly.
  Platform::RegisterClassW(kTabStopClass, &TabStopProcedure);
  // Zero size keeps it unseen, but it must be visible, because dialog keys skip hidden windows
  // when Tab moves the focus.
  tabStop_ = Platform::CreateWindowExW(0, kTabStopClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0,
                                       window_, kTabStopControlId);
  Platform::OwnedWindow::Attach(tabStop_, this);
  Platform::SetFocus(tabStop_);
}

}  // namespace OrvaInstaller
