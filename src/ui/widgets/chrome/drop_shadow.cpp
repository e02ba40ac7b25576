/*
 * Draws a shadow frame in a separate window that surrounds the owner. SetOwner must come first;
 * Refresh then creates the window if needed, compares its rectangle with the owner's grown by the
 * border, and repaints only when something differs or it is forced. PaintShadow fills the border
 * from eight images, while HandleMessage passes selected messages on.
 */
#include "ui/widgets/chrome/drop_shadow.h"

#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "platform/window/window_owner.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/image_cache.h"
#include "ui/widgets/layered_window_dc.h"

namespace OrvaInstaller {

using namespace Platform::Win32;

namespace {

enum ShadowImage : std::uint32_t {
  kTopLeft = 1920, kLeft = 1921, kTopRight = 1922, kRight = 1923,
  kBottomLeft = 1924, kBottom = 1925, kBottomRight = 1926, kTop = 1927,
};

bool SameRect(const Platform::RECT& a, const Platform::RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void PaintShadow(Platform::HWND shadow, const Platform::RECT& rect, std::int32_t s) {
  WTLWidgets::LayeredWindowDC dc(rect, shadow);
  Platform::Painter* painter = dc.GetPainter();
  if (!painter) return;
  const std::int32_t w = rect.right - rect.left;
  const std::int32_t h = rect.bottom - rect.top;
  WTLWidgets::ImageCache& images = WTLWidgets::GetImageCache();
  struct Piece {
    std::uint32_t image;
    Platform::RectI place;
  };
  // With s = 5 and a 778 by 522 shadow, the corners are 5 by 5, the top and bottom 768 wide and
  // the sides 512 high. The pieces meet without overlapping and leave the middle unpainted.
  const Piece pieces[] = {
      {kTopLeft, {0, 0, s, s}},          {kTop, {s, 0, w - 2 * s, s}},          {kTopRight, {w - s, 0, s, s}},
      {kLeft, {0, s, s, h - 2 * s}},     {kRight, {w - s, s, s, h - 2 * s}},    {kBottomLeft, {0, h - s, s, s}},
      {kBottom, {s, h - s, w - 2 * s, s}}, {kBottomRight, {w - s, h - s, s, s}},
  };
  for (const Piece& piece : pieces) painter->DrawImageStretched(*images.GetPng(piece.image), piece.place);
}

}  // namespace

Platform::LRESULT DropShadow::HandleMessage(std::uint32_t message, Platform::WPARAM wParam, Platform::LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
      Platform::SetFocus(reinterpret_cast<Platform::HWND>(wParam));
      return 0;
    case WM_CLOSE:
    case WM_MOUSEWHEEL:
      // WM_CLOSE must not reach the default procedure, which would destroy the window and leave
      // shadow_ holding a dead handle. Without an owner the message is dropped.
      return owner_ ? Platform::SendMessageW(owner_, message, wParam, lParam) : 0;
    default:
      return Platform::DefWindowProcW(shadow_, message, wParam, lParam);
  }
}

DropShadow::~DropShadow() {
  if (shadow_) Platform::DestroyWindow(shadow_);
}

void DropShadow::Refresh(bool force) {
  if (!owner_) return;
  if (!shadow_) {
    Platform::RegisterClassW(kShadowClass, &Platform::OwnedWindow::Procedure<DropShadow, &DropShadow::HandleMessage>);
    shadow_ = Platform::CreateWindowExW(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kShadowClass, L"", WS_POPUP, 0, 0, 1, 1,
                                        nullptr, 0);
    if (!shadow_) return;
    Platform::OwnedWindow::Attach(shadow_, this);
    // A disabled window takes no mouse or keyboard input, so the border does not react to clicks.
    Platform::EnableWindow(shadow_, false);
  }
  const std::int32_t s = WTLWidgets::ScreenX(5);
  Platform::RECT target{};
  Platform::GetWindowRect(owner_, &target);
  // An owner from 100, 100 to 868, 612 with s = 5 gives 95, 95 to 873, 617.
  target = {target.left - s, target.top - s, target.right + s, target.bottom + s};
  Platform::RECT current{};
  Platform::GetWindowRect(shadow_, &current);
  // A newly made or hidden shadow fails this test and goes on to be placed, shown and painted.
  if (SameRect(target, current) && !force && Platform::IsWindowVisible(shadow_)) return;
  Platform::SetWindowPos(shadow_, target.left, target.top, target.right - target.left, target.bottom - target.top, 0);
  Platform::ShowWindow(shadow_, SW_SHOW);
  PaintShadow(shadow_, target, s);
}

}  // namespace OrvaInstaller
