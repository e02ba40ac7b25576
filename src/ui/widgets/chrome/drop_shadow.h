#pragma once
#include <cstdint>

#include "platform/window/window_types.h"

// The soft shadow around the frameless wizard window: a layered tool window
// S = 5 design units larger than the owner on every side whose border shows
// the shadow images and whose inside stays fully transparent. It never keeps
// the focus (it hands it back to the window that lost it) and passes WM_CLOSE
// and the wheel on to the owner, so closing it from the window manager closes
// the wizard through the wizard's own close handling.
//
// The shadow is made (and shown) at its first refresh, before the owner is
// first shown, so on a display without compositing it lies below the owner.
// UI thread only; the destructor destroys the shadow window.
namespace OrvaInstaller {

inline constexpr wchar_t kShadowClass[] = L"ORVAInstallerHWNDShade";

class DropShadow {
 public:
  DropShadow() = default;
  ~DropShadow();
  DropShadow(const DropShadow&) = delete;
  DropShadow& operator=(const DropShadow&) = delete;

  void SetOwner(Platform::HWND owner) { owner_ = owner; }
  // Nothing without an owner. Makes the window on first use; moves it around
  // the owner and paints it when the owner moved or `force` is set.
  void Refresh(bool force);
  Platform::HWND GetWindow() const { return shadow_; }

 private:
  Platform::LRESULT HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam);

  Platform::HWND owner_ = nullptr;
  Platform::HWND shadow_ = nullptr;
};

}  // namespace OrvaInstaller
