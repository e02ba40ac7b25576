// Layered windows on a display that cannot blend them: the presenter blends
// their premultiplied bitmaps over the program's own windows below and shows
// the opaque result (see the class comment).
#include <algorithm>
#include <string>
#include <vector>

#include "platform/window/headless.h"
#include "platform/window/x11/xcb_presenter.h"
#include "platform/window/x11/xcb_reply.h"

namespace Platform::X11 {

namespace {

// Shared edges count as inside, so a rectangle contains itself.
bool Contains(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// Rectangles that do not meet give crossed edges, not zeros: spans 0..10 and 20..30 give left 20
// and right 10. Callers test the result with IsEmpty before they take a width from it.
RECT Intersection(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const RECT& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

// The rectangle in the coordinates of a window whose rectangle is `window`.
RECT Within(const RECT& rect, const RECT& window) {
  return {rect.left - window.left, rect.top - window.top, rect.right - window.left, rect.bottom - window.top};
}

// Source-over of a premultiplied pixel on an opaque one.
std::uint32_t Over(std::uint32_t source, std::uint32_t below) {
  // With source 0x80400000 over white, keep is 127: red becomes 64 + 127 = 191, green and blue 0 +
  // 127, and the result is 0xFFBF7F7F.
  const std::uint32_t keep = 255 - (source >> 24);
  std::uint32_t out = 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    // Adding 127 rounds the division to the nearest value. The limit of 255 below matters when a
    // source channel is larger than its alpha allows: the sum would otherwise spill into the next
    // channel.
    const std::uint32_t channel = (source >> shift & 0xFF) + ((below >> shift & 0xFF) * keep + 127) / 255;
    out |= std::min<std::uint32_t>(channel, 255) << shift;
  }
  return out;
}

}  // namespace

// Asks the X server on each call, so a compositor that starts or ends later is noticed. A failed
// request counts as no compositor.
bool XcbPresenter::CompositorRunning() {
  if (compositorSelection_ == XCB_ATOM_NONE) return false;
  Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
      connection_, xcb_get_selection_owner(connection_, compositorSelection_), nullptr));
  return owner && owner->owner != XCB_NONE;
}

bool XcbPresenter::IsComposited(HWND window) const {
  std::lock_guard lock(mutex_);
  auto it = shown_.find(window);
  return it != shown_.end() && it->second.composited;
}

// Works in three steps: copy the window list under mutex_, capture and blend without it, then lock
// again to show the result. composeMutex_ is held throughout, so two threads cannot put their
// pictures up in the wrong order. It is taken before mutex_, and other code must keep that order.
void XcbPresenter::Compose(HWND layered, const RECT& changed) {
  std::lock_guard composing(composeMutex_);
  struct Below {
    HWND window;
    RECT rect;
    std::uint64_t stacking;
    xcb_window_t id;
  };
  RECT rect{};
  bool mapped = false;
  std::vector<Below> below;
  {
    std::lock_guard lock(mutex_);
    auto it = shown_.find(layered);
    if (it == shown_.end() || !it->second.composited || !it->second.visible) return;
    rect = it->second.rect;
    mapped = it->second.mapped;
    for (const auto& [window, shown] : shown_) {
      // Other composited windows are left out, so a layered window is blended over opaque ones
      // only.
      if (window != layered && !shown.composited && shown.mapped && shown.stacking < it->second.stacking) {
        below.push_back({window, shown.rect, shown.stacking, shown.id});
      }
    }
  }
  // Bottom to top, so that in the copy loop a higher window overwrites a lower one.
  std::sort(below.begin(), below.end(), [](const Below& a, const Below& b) { return a.stacking < b.stacking; });
  // Searching from the back finds the topmost window that holds the whole rectangle; two windows
  // that cover it only together do not count. The iterator points into below, which must stay
  // unchanged until the window is stacked.
  const auto cover = std::find_if(below.rbegin(), below.rend(), [&](const Below& b) { return Contains(b.rect, rect); });
  if (cover == below.rend()) {
    // Over anything else it could only show black where it should blend.
    std::lock_guard lock(mutex_);
    auto it = shown_.find(layered);
    if (it != shown_.end() && it->second.mapped) {
      xcb_unmap_window(connection_, it->second.id);
      // Makes the next successful call compose the whole window rather than just the changed part.
      it->second.mapped = false;
      xcb_flush(connection_);
    }
    return;
  }
  // Composed anew where the screen changed; whole when it first shows.
  const RECT area = mapped ? Intersection(rect, changed) : rect;
  if (IsEmpty(area)) return;
  const std::int32_t width = area.right - area.left;
  const std::int32_t height = area.bottom - area.top;
  Image composed(width, height);
  std::fill(composed.Data(), composed.Data() + static_cast<std::size_t>(width) * height, 0xFF000000u);
  for (const Below& b : below) {
    const RECT part = Intersection(area, b.rect);
    if (IsEmpty(part)) continue;
    const Image image = CaptureWindow(b.window, Within(part, b.rect));
    for (std::int32_t y = part.top; y < part.bottom; ++y) {
      for (std::int32_t x = part.left; x < part.right; ++x) {
        // The two images have different origins: with area.left 100 and part.left 120, x = 120
        // reads column 0 and writes column 20. Alpha is forced to 255 because Over expects an
        // opaque pixel below.
        composed.Data()[static_cast<std::size_t>(y - area.top) * width + (x - area.left)] =
            0xFF000000u | image.Pixel(x - part.left, y - part.top);
      }
    }
  }
  const Image bitmap = CaptureWindow(layered, Within(area, rect));
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      std::uint32_t& pixel = composed.Data()[static_cast<std::size_t>(y) * width + x];
      pixel = Over(bitmap.Pixel(x, y), pixel);
    }
  }
  std::lock_guard lock(mutex_);
  auto it = shown_.find(layered);
  // The window may have gone or been hidden while the lock was released for the captures.
  if (it == shown_.end() || !it->second.visible) return;
  if (!it->second.mapped) {
    xcb_map_window(connection_, it->second.id);
    // Right above the window it covers, below what came after it.
    const std::uint32_t above[] = {cover->id, XCB_STACK_MODE_ABOVE};
    xcb_configure_window(connection_, it->second.id, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                         above);
    it->second.mapped = true;
  }
  PutImage(it->second, composed, area.left - rect.left, area.top - rect.top);
  xcb_flush(connection_);
}

// Collects the windows under the lock and composes them after releasing it, since Compose locks
// mutex_ itself.
void XcbPresenter::ComposeAbove(HWND window, const RECT& changed) {
  std::vector<HWND> above;
  {
    std::lock_guard lock(mutex_);
    if (std::none_of(shown_.begin(), shown_.end(), [](const auto& entry) { return entry.second.composited; })) return;
    // This iterator hides the rectangle of the same name inside this block only; the loop at the
    // end passes the rectangle.
    auto changed = shown_.find(window);
    for (const auto& [other, shown] : shown_) {
      // A window that is gone may have been below any of them.
      if (shown.composited && (changed == shown_.end() || shown.stacking > changed->second.stacking)) {
        above.push_back(other);
      }
    }
  }
  for (HWND layered : above) Compose(layered, changed);
}

}  // namespace Platform::X11
