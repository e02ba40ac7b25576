#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/object.h"

namespace WTLWidgets {

using namespace Platform::Win32;

namespace {

constexpr wchar_t kFocusHelperClass[] = L"ObjectFocusHelper";

Platform::LRESULT FocusHelperProcedure(Platform::HWND window, std::uint32_t message, Platform::WPARAM wParam,
                                       Platform::LPARAM lParam) {
  auto* object = reinterpret_cast<Object*>(Platform::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!object) return Platform::DefWindowProcW(window, message, wParam, lParam);
  switch (message) {
    case WM_SETFOCUS:
      object->OnFocusGained();
      return 0;
    case WM_KILLFOCUS:
      object->OnFocusLost();
      return 0;
    case WM_GETDLGCODE:
      // Characters stay with the object; Tab and Enter stay with the dialog.
      return DLGC_WANTCHARS;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_SPACE) {
        object->Activate();
        return 0;
      }
      break;
    default:
      break;
  }
  return Platform::DefWindowProcW(window, message, wParam, lParam);
}

void SyncWindow(Platform::HWND window, bool visible, bool enabled) {
  if (!window) return;
  Platform::ShowWindow(window, visible ? SW_SHOW : SW_HIDE);
  Platform::EnableWindow(window, enabled);
}

}  // namespace

Object* ObjectOfFocusWindow(Platform::HWND window) {
  if (Platform::GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<std::intptr_t>(&FocusHelperProcedure)) {
    return nullptr;
  }
  return reinterpret_cast<Object*>(Platform::GetWindowLongPtrW(window, GWLP_USERDATA));
}

void Object::CreateWindows() {
  if (parent_ && !parent_->windowsCreated_) return;
  if (!IsOwnerThread() || windowsCreated_) return;
  if (!GetHostWindow()) return;
  windowsCreated_ = true;
  CreateFocusHelper();
  for (Object* child : GetChildren()) child->CreateWindows();
}

void Object::CreateFocusHelper() {
  if (focusMode_ == 0 || focusWindow_) return;
  Platform::HWND host = GetHostWindow();
  if (!host) return;
  Platform::RegisterClassW(kFocusHelperClass, &FocusHelperProcedure);
  std::uint32_t style = WS_CHILD | WS_VISIBLE | (focusMode_ == 1 ? WS_TABSTOP : 0);
  focusWindow_ = Platform::CreateWindowExW(0, kFocusHelperClass, L"", style, 0, 0, 0, 0, host, 0);
  Platform::SetWindowLongPtrW(focusWindow_, GWLP_USERDATA, reinterpret_cast<std::intptr_t>(this));
  SyncWindow(focusWindow_, IsVisibleInTree(), IsEnabled() && (!parent_ || parent_->IsEnabledInTree()));
}

void Object::DestroyFocusHelper() {
  if (!focusWindow_) return;
  Platform::SetWindowLongPtrW(focusWindow_, GWLP_USERDATA, 0);
  Platform::DestroyWindow(focusWindow_);
  focusWindow_ = nullptr;
}

void Object::OnShown() {
  CreateWindows();
  SyncWindow(focusWindow_, IsVisibleInTree(), IsEnabledInTree());
  for (Object* child : GetChildren()) child->OnShown();
}

void Object::OnHidden() {
  CreateWindows();
  SyncWindow(focusWindow_, IsVisibleInTree(), IsEnabledInTree());
  for (Object* child : GetChildren()) child->OnHidden();
}

void Object::OnEnabled() {
  SyncWindow(focusWindow_, IsVisibleInTree(), IsEnabledInTree());
  for (Object* child : GetChildren()) child->OnEnabled();
}

void Object::OnDisabled() {
  SyncWindow(focusWindow_, IsVisibleInTree(), IsEnabledInTree());
  for (Object* child : GetChildren()) child->OnDisabled();
}

}  // namespace WTLWidgets
