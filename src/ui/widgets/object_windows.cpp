/*
 * Gives objects native child windows and keeps those windows in step with the object tree. An
 * object may have a window of its own, where a left press becomes a click, and a zero-sized focus
 * helper that passes keyboard focus and activation on to it. Windows are created from parent to
 * child once a host window exists. Later changes of visibility or enabling are applied to an
 * object's windows and then passed down to its children.
 */
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "platform/window/window_owner.h"
#include "ui/widgets/object.h"

namespace WTLWidgets {

using namespace Platform::Win32;

namespace {

constexpr wchar_t kFocusHelperClass[] = L"ObjectFocusHelper";
constexpr wchar_t kOwnWindowClassPrefix[] = L"QuorbelGUIObject";
constexpr std::uint32_t kCheckBoxStyle = 0x00000002;  // BS_CHECKBOX

// Written on the UI thread before windows exist; nothing in the installer
// switches it on.
bool gOwnWindows = false;

// Only a left press on a visible, enabled window is taken over, and it goes through Click, so it
// follows the same routing as a mouse press on the dialog.
Platform::LRESULT OwnWindowMessage(Object& object, std::uint32_t message, Platform::WPARAM wParam,
                                   Platform::LPARAM lParam) {
  Platform::HWND window = object.GetOwnWindow();
  if (message == WM_LBUTTONDOWN && Platform::IsWindowVisible(window) && Platform::IsWindowEnabled(window)) {
    object.Click();
    return 0;
  }
  return Platform::DefWindowProcW(window, message, wParam, lParam);
}

Platform::LRESULT FocusHelperMessage(Object& object, std::uint32_t message, Platform::WPARAM wParam,
                                     Platform::LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
      object.OnFocusGained();
      return 0;
    case WM_KILLFOCUS:
      object.OnFocusLost();
      return 0;
    case WM_GETDLGCODE:
      // Characters stay with the object; Tab and Enter stay with the dialog.
      return DLGC_WANTCHARS;
    case WM_KEYDOWN:
      // A Return that reaches the helper as a key press acts like Space. Other keys fall through
      // to the default procedure.
      if (wParam == VK_RETURN || wParam == VK_SPACE) {
        object.Activate();
        return 0;
      }
      break;
    default:
      break;
  }
  return Platform::DefWindowProcW(object.GetFocusWindow(), message, wParam, lParam);
}

constexpr Platform::WNDPROC kOwnWindowProcedure = &Platform::OwnedWindow::Procedure<Object, &OwnWindowMessage>;
// This address also serves as the mark by which ObjectOfFocusWindow recognises a helper.
constexpr Platform::WNDPROC kFocusHelperProcedure = &Platform::OwnedWindow::Procedure<Object, &FocusHelperMessage>;

void SyncWindow(Platform::HWND window, bool visible, bool enabled) {
  // A null window is accepted, so the state handlers can run before the windows exist.
  if (!window) return;
  Platform::ShowWindow(window, visible ? SW_SHOW : SW_HIDE);
  Platform::EnableWindow(window, enabled);
}

}  // namespace

void SetOwnWindowsEnabled(bool enabled) { gOwnWindows = enabled; }
bool AreOwnWindowsEnabled() { return gOwnWindows; }

Object* ObjectOfFocusWindow(Platform::HWND window) {
  // The procedure is compared before the owner is read, because only a window running this
  // procedure is known to belong to an Object. For other windows the answer is null.
  if (Platform::GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<std::intptr_t>(kFocusHelperProcedure)) {
    return nullptr;
  }
  return Platform::OwnedWindow::OwnerOf<Object>(window);
}

void Object::CreateWindows() {
  // A child waits for its parent, whose own call will reach it through the loop below.
  if (parent_ && !parent_->windowsCreated_) return;
  if (!IsOwnerThread() || windowsCreated_) return;
  // Returns without setting the flag, so a later call, such as the one in OnShown, can try again
  // once there is a host.
  if (!GetHostWindow()) return;
  // Must be set before the loop, since each child checks its parent's flag and would otherwise
  // return at once.
  windowsCreated_ = true;
  CreateOwnWindow();
  CreateFocusHelper();
  for (Object* child : GetChildren()) child->CreateWindows();
}

void Object::CreateOwnWindow() {
  if (!gOwnWindows || ownWindow_) return;
  Platform::HWND host = GetHostWindow();
  if (!host) return;
  // The window system has no native button class: a check-box window is one
  // of the object's own class with the check-box style.
  std::wstring className = kOwnWindowClassPrefix + debugName_;
  Platform::RegisterClassW(className, kOwnWindowProcedure);
  std::uint32_t style = WS_CHILD | ((creationFlags_ & kCreateCheckBoxWindow) ? kCheckBoxStyle : 0);
  Platform::HWND parentWindow = parent_ ? parent_->GetWindow() : nullptr;
  // The window goes inside the parent object's window if there is one, else directly inside the
  // host. It is created with no size and without WS_VISIBLE; SyncWindow below decides whether it
  // shows.
  ownWindow_ = Platform::CreateWindowExW(0, className, L"", style, 0, 0, 0, 0, parentWindow ? parentWindow : host, id_);
  if (!ownWindow_) return;
  Platform::OwnedWindow::Attach(ownWindow_, this);
  Platform::SetWindowTextW(ownWindow_, text_);
  SyncWindow(ownWindow_, IsVisibleInTree(), IsEnabledInTree());
}

void Object::DestroyOwnWindow() {
  if (!ownWindow_) return;
  // The link to the object is cut before DestroyWindow sends its last messages. Clearing the
  // handle afterwards makes a repeated call do nothing.
  Platform::OwnedWindow::Detach(ownWindow_);
  Platform::DestroyWindow(ownWindow_);
  ownWindow_ = nullptr;
}

void Object::CreateFocusHelper() {
  if (focusMode_ == 0 || focusWindow_) return;
  Platform::HWND host = GetHostWindow();
  if (!host) return;
  Platform::RegisterClassW(kFocusHelperClass, kFocusHelperProcedure);
  // Mode 0 has returned above. Mode 1 makes the helper a Tab stop; other modes get a helper that
  // Tab passes over.
  std::uint32_t style = WS_CHILD | WS_VISIBLE | (focusMode_ == 1 ? WS_TABSTOP : 0);
  focusWindow_ = Platform::CreateWindowExW(0, kFocusHelperClass, L"", style, 0, 0, 0, 0, host, 0);
  Platform::OwnedWindow::Attach(focusWindow_, this);
  SyncWindow(focusWindow_, IsVisibleInTree(), IsEnabled() && (!parent_ || parent_->IsEnabledInTree()));
}

void Object::DestroyFocusHelper() {
  if (!focusWindow_) return;
  Platform::OwnedWindow::Detach(focusWindow_);
  Platform::DestroyWindow(focusWindow_);
  focusWindow_ = nullptr;
}

void Object::OnShown() {
  // The object may be shown for the first time after the host appeared, so its windows are made
  // here if still due. Once they exist, this call does nothing.
  CreateWindows();
  SyncWindow(ownWindow_, IsVisibleInTree(), IsEnabledInTree());
  SyncWindow(focusWindow_, IsVisibleInTree(), IsEnabledInTree());
  for (Object* child : GetChildren()) child->OnShown();
}

void Object::OnHidden() {
  CreateWindows();
  SyncWindow(ownWindow_, IsVisibleInTree(), IsEnabledInTree());
  SyncWindow(focusWindow_, IsVisibleInTree(), IsEnabledInTree());
  // Children are visited because their effective visibility depends on this object, even though
  // their own flags have not changed.
  for (Object* child : GetChildren()) child->OnHidden();
}

// No windows are created here: a change made before they exist is picked up when creation reads
// the current state.
void Object::OnEnabled() {
  SyncWindow(ownWindow_, IsVisibleInTree(), IsEnabledInTree());
  SyncWindow(focusWindow_, IsVisibleInTree(), IsEnabledInTree());
  for (Object* child : GetChildren()) child->OnEnabled();
}

void Object::OnDisabled() {
  // The state is recomputed through the tree rather than forced, so a child enabled in itself
  // still gets a disabled window under a disabled parent.
  SyncWindow(ownWindow_, IsVisibleInTree(), IsEnabledInTree());
  SyncWindow(focusWindow_, IsVisibleInTree(), IsEnabledInTree());
  for (Object* child : GetChildren()) child->OnDisabled();
}

}  // namespace WTLWidgets
