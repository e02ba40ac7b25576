#pragma once
#include <cstdint>
#include <functional>

#include "platform/system/window_link.h"

// A window whose messages one object serves, the object kept in the window's
// user-data slot (GWLP_USERDATA). Attach stores it once the window is made;
// Detach clears it before the window is destroyed, or when the object goes
// first; OwnerOf reads it back. Procedure<Owner, Handle> is the window class's
// procedure: it hands each message to the stored object through Handle, a
// member function of Owner or a function taking Owner& first, called with
// (message, wParam, lParam). While no object is stored (the messages of the
// window's creation, or after Detach) the default procedure answers.
//
// The window functions are those the caller reaches windows by: code below
// the window system uses LinkedOwnedWindow (window_link.h); code that draws
// uses OwnedWindow (platform/window/window_owner.h), over the window system's
// own.
namespace Platform {

template <auto GetWindowLong, auto SetWindowLong, auto DefaultProcedure>
struct WindowOwnership {
  static constexpr int kOwnerSlot = -21;  // GWLP_USERDATA

  template <typename Owner>
  static void Attach(HWND window, Owner* owner) noexcept {
    SetWindowLong(window, kOwnerSlot, reinterpret_cast<std::intptr_t>(owner));
  }
  static void Detach(HWND window) noexcept { SetWindowLong(window, kOwnerSlot, 0); }
  // Null while none is stored.
  template <typename Owner>
  static Owner* OwnerOf(HWND window) noexcept {
    return reinterpret_cast<Owner*>(GetWindowLong(window, kOwnerSlot));
  }

  template <typename Owner, auto Handle>
  static LRESULT Procedure(HWND window, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    Owner* owner = OwnerOf<Owner>(window);
    if (!owner) return DefaultProcedure(window, message, wParam, lParam);
    return std::invoke(Handle, *owner, message, wParam, lParam);
  }
};

using LinkedOwnedWindow =
    WindowOwnership<&WindowLink::GetWindowLongPtrW, &WindowLink::SetWindowLongPtrW, &WindowLink::DefWindowProcW>;

}  // namespace Platform
