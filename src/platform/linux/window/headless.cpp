#include "platform/window/headless.h"
#include "platform/window/layered_window.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <mutex>
#include <vector>

#include "platform/linux/window/cairo_painter.h"
#include "platform/linux/window/window_table.h"
#include "platform/window/message_loop.h"
#include "platform/window/painter.h"
#include "platform/window/presenter.h"
#include "platform/window/window.h"

namespace Platform {

namespace {

struct Surfaces {
  std::mutex mutex;
  ScreenDpi dpi;
  ScreenSize screen;
  std::map<HWND, Image> images;  // of top-level windows, sized like them
};

Surfaces& GetSurfaces() {
  static Surfaces* surfaces = new Surfaces;
  return *surfaces;
}

// The surface of the window's top-level window, made or resized to fit;
// with the lock held.
Image* SurfaceFor(Surfaces& surfaces, HWND root) {
  std::erase_if(surfaces.images, [root](const auto& entry) { return entry.first != root && !IsWindow(entry.first); });
  RECT rect{};
  if (!GetClientRect(root, &rect)) {
    surfaces.images.erase(root);
    return nullptr;
  }
  Image& image = surfaces.images[root];
  if (image.Width() != rect.right || image.Height() != rect.bottom) {
    Image resized(rect.right, rect.bottom);
    for (std::int32_t y = 0; y < std::min(resized.Height(), image.Height()); ++y) {
      for (std::int32_t x = 0; x < std::min(resized.Width(), image.Width()); ++x) {
        resized.Data()[y * resized.Width() + x] = image.Pixel(x, y);
      }
    }
    image = std::move(resized);
  }
  return &image;
}

}  // namespace

ScreenDpi GetScreenDpi() noexcept {
  Surfaces& surfaces = GetSurfaces();
  std::lock_guard lock(surfaces.mutex);
  return surfaces.dpi;
}

void SetScreenDpi(ScreenDpi dpi) noexcept {
  Surfaces& surfaces = GetSurfaces();
  std::lock_guard lock(surfaces.mutex);
  surfaces.dpi = dpi;
}

void SetScreenDpiForTesting(ScreenDpi dpi) noexcept { SetScreenDpi(dpi); }

ScreenSize GetScreenSize() noexcept {
  Surfaces& surfaces = GetSurfaces();
  std::lock_guard lock(surfaces.mutex);
  return surfaces.screen;
}

void SetScreenSize(ScreenSize size) noexcept {
  Surfaces& surfaces = GetSurfaces();
  std::lock_guard lock(surfaces.mutex);
  surfaces.screen = size;
}

PaintScope::PaintScope(HWND window) : window_(window) {
  if (!IsWindowVisible(window) || !GetUpdateRect(window, &paint_)) return;
  HWND root = GetAncestorRoot(window);
  POINT offset{};
  GetOffsetInRoot(window, &offset);
  Surfaces& surfaces = GetSurfaces();
  std::lock_guard lock(surfaces.mutex);
  Image* image = SurfaceFor(surfaces, root);
  if (!image || image->IsEmpty()) return;
  // The painter draws straight into the surface; painting happens on the
  // window's thread, and a top-level's surface is only replaced on resize.
  painter_ = MakeImagePainter(*image, surfaces.dpi.y);
  painter_->Translate(offset.x, offset.y);
  painter_->IntersectClip({paint_.left, paint_.top, paint_.right - paint_.left, paint_.bottom - paint_.top});
  RECT region{};
  if (GetWindowRgnBox(window, &region)) {
    painter_->IntersectClip({region.left, region.top, region.right - region.left, region.bottom - region.top});
  }
  // The children keep their pixels: painted over here, they would show the
  // window's background until their own paint came, or for good when theirs
  // had come first or was not due.
  for (const RECT& child : WindowSystem::VisibleChildAreas(window)) {
    painter_->ExcludeClip({child.left, child.top, child.right - child.left, child.bottom - child.top});
  }
}

PaintScope::~PaintScope() {
  bool painted = painter_ != nullptr;
  painter_.reset();
  ValidateRect(window_);
  if (!painted) return;
  // The children this painting kept off and that wait for their own paint
  // paint first: shown before them, the painted area would show what the
  // surface held there (black where the window has just grown) until their
  // turn came, later still while input keeps the window busy.
  std::vector<HWND> children;
  for (std::size_t i = 0, count = GetChildCount(window_); i < count; ++i) children.push_back(GetChildAt(window_, i));
  for (HWND child : children) UpdateWindow(child);
  POINT offset{};
  GetOffsetInRoot(window_, &offset);
  RECT inRoot{paint_.left + offset.x, paint_.top + offset.y, paint_.right + offset.x, paint_.bottom + offset.y};
  PresenterEvents::SurfacePainted(GetAncestorRoot(window_), inRoot);
}

Image CaptureWindow(HWND window) {
  RECT client{};
  if (!GetClientRect(window, &client)) return {};
  return CaptureWindow(window, client);
}

Image CaptureWindow(HWND window, const RECT& area) {
  HWND root = GetAncestorRoot(window);
  POINT offset{};
  if (!root || !GetOffsetInRoot(window, &offset)) return {};
  Surfaces& surfaces = GetSurfaces();
  std::lock_guard lock(surfaces.mutex);
  Image* image = SurfaceFor(surfaces, root);
  Image copy(std::max(area.right - area.left, 0), std::max(area.bottom - area.top, 0));
  if (!image) return copy;
  for (std::int32_t y = 0; y < copy.Height(); ++y) {
    for (std::int32_t x = 0; x < copy.Width(); ++x) {
      copy.Data()[y * copy.Width() + x] = image->Pixel(area.left + x + offset.x, area.top + y + offset.y);
    }
  }
  return copy;
}

bool SaveWindowPng(HWND window, const std::string& path) { return SavePng(CaptureWindow(window), path); }

namespace {

// Queued for the top level's thread, the target chosen when it is read;
// false when the input would go nowhere now.
bool InjectPointer(HWND topLevel, std::uint32_t message, WPARAM wParam, std::int32_t x, std::int32_t y) {
  using namespace WindowSystem;
  MSG now{kPointerWhenRead, message, wParam, MakePointParam(x, y)};
  if (!ResolvePointerMessage(topLevel, now)) return false;
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, topLevel);
  if (!data) return false;
  ThreadQueue& queue = QueueOf(table, data->thread);
  queue.posted.push_back({kPointerWhenRead, message, wParam, MakePointParam(x, y)});
  queue.pointerRoots.push_back(topLevel);
  queue.wake.notify_all();
  return true;
}

}  // namespace

bool InjectMouse(HWND topLevel, std::uint32_t message, std::int32_t x, std::int32_t y) {
  return InjectPointer(topLevel, message, 0, x, y);
}

bool InjectMouseWheel(HWND topLevel, std::int32_t delta, std::int32_t x, std::int32_t y) {
  auto wParam = static_cast<WPARAM>(static_cast<std::uint16_t>(delta)) << 16;
  return InjectPointer(topLevel, Win32::WM_MOUSEWHEEL, wParam, x, y);
}

namespace {

// Queues the key messages in one go, so a window that the first message
// destroys (Enter ending a dialog) still gets its whole press.
bool QueueKeyMessages(HWND anyWindowOfThread, std::initializer_list<std::uint32_t> messages,
                      std::uint32_t virtualKey) {
  using namespace WindowSystem;
  Table& table = GetTable();
  std::lock_guard lock(table.mutex);
  WindowData* data = Find(table, anyWindowOfThread);
  if (!data) return false;
  ThreadQueue& queue = QueueOf(table, data->thread);
  for (std::uint32_t message : messages) queue.posted.push_back({kFocusWhenRead, message, virtualKey, 0});
  queue.wake.notify_all();
  return true;
}

}  // namespace

namespace WindowSystem {

// Mouse input goes to the capture holder, else to the window under the point,
// in the target's client coordinates.
bool ResolvePointerMessage(HWND topLevel, MSG& message) {
  POINT point{PointParamX(message.lParam), PointParamY(message.lParam)};
  if (!IsWindow(topLevel)) return false;
  HWND target = nullptr;
  {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    WindowData* data = Find(table, topLevel);
    if (!data) return false;
    target = QueueOf(table, data->thread).capture;
  }
  if (!target) {
    target = ChildWindowFromPoint(topLevel, point);
    if (!target || !IsWindowEnabled(target) || !IsWindowEnabled(topLevel)) return false;
  }
  POINT offset{};
  GetOffsetInRoot(target, &offset);
  message.hwnd = target;
  message.lParam = MakePointParam(point.x - offset.x, point.y - offset.y);
  return true;
}

}  // namespace WindowSystem

bool InjectKey(HWND anyWindowOfThread, std::uint32_t message, std::uint32_t virtualKey) {
  return QueueKeyMessages(anyWindowOfThread, {message}, virtualKey);
}

bool InjectKeyPress(HWND anyWindowOfThread, std::uint32_t virtualKey) {
  return QueueKeyMessages(anyWindowOfThread, {Win32::WM_KEYDOWN, Win32::WM_KEYUP}, virtualKey);
}

bool UpdateLayeredWindow(HWND window, POINT position, const Image& bitmap) noexcept {
  std::intptr_t style = GetWindowLongPtrW(window, Win32::GWL_STYLE);
  std::intptr_t exStyle = GetWindowLongPtrW(window, Win32::GWL_EXSTYLE);
  if (!IsWindow(window) || (style & Win32::WS_CHILD) || !(exStyle & Win32::WS_EX_LAYERED) || bitmap.IsEmpty()) {
    return false;
  }
  SetWindowPos(window, position.x, position.y, bitmap.Width(), bitmap.Height(), 0);
  {
    Surfaces& surfaces = GetSurfaces();
    std::lock_guard lock(surfaces.mutex);
    Image* image = SurfaceFor(surfaces, window);
    if (!image || image->Width() != bitmap.Width() || image->Height() != bitmap.Height()) return false;
    *image = bitmap;
  }
  // The bitmap is the content: nothing is painted over it.
  ValidateRect(window);
  PresenterEvents::SurfacePainted(window, {0, 0, bitmap.Width(), bitmap.Height()});
  return true;
}

}  // namespace Platform
