/*
 * Covers the wizard with a layered popup that is created when Show finds no window, and is placed
 * and painted again at each Show. Hide keeps the window for reuse. Destroy drops it and clears the
 * handle, so the next Show makes another.
 */
#include "ui/widgets/chrome/dimming_overlay.h"

#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/layered_window_dc.h"

namespace OrvaInstaller {

using namespace Platform::Win32;

DimmingOverlay::~DimmingOverlay() { Destroy(); }

void DimmingOverlay::Destroy() {
  if (overlay_) Platform::DestroyWindow(overlay_);
  overlay_ = nullptr;
}

bool DimmingOverlay::IsShown() const { return overlay_ && Platform::IsWindowVisible(overlay_); }

void DimmingOverlay::Show(Platform::HWND wizard) {
  if (!wizard) return;
  if (!overlay_) {
    Platform::RegisterClassW(kOverlayClass, &Platform::DefWindowProcW);
    // Made 1 by 1 at the origin because the wizard's real rectangle is applied below on every
    // call.
    overlay_ = Platform::CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kOverlayClass, L"", WS_POPUP, 0, 0, 1, 1,
                                         nullptr, 0);
    if (!overlay_) return;
  }
  Platform::RECT rect{};
  Platform::GetWindowRect(wizard, &rect);
  Platform::SetWindowPos(overlay_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, 0);
  Platform::ShowWindow(overlay_, SW_SHOW);
  WTLWidgets::LayeredWindowDC dc(rect, overlay_);
  if (Platform::Painter* painter = dc.GetPainter()) {
    // The fill starts at 0, 0 because the painter works in the overlay's own coordinates, not the
    // screen's.
    painter->FillRectangle(OverlayColour, {0, 0, rect.right - rect.left, rect.bottom - rect.top});
  }
}

void DimmingOverlay::Hide(Platform::HWND wizard) {
  if (overlay_) Platform::ShowWindow(overlay_, SW_HIDE);
  if (wizard) Platform::SetForegroundWindow(wizard);
}

}  // namespace OrvaInstaller
