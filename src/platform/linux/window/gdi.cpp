/*
 * Keeps fonts, brushes and device contexts as entries in one process-wide table, guarded by its
 * own mutex. A handle is just the entry's number cast to a pointer type, so it must never be
 * dereferenced. The kinds share one counter, so a number names at most one object.
 */
#include "platform/window/gdi.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/window/headless.h"

namespace Platform {

namespace {

struct GdiTable {
  std::mutex mutex;
  // Starts above zero, so a new handle is not null, and only counts up, so a deleted handle does
  // not come to name a newer object.
  std::uintptr_t next = 0x100;
  std::map<std::uintptr_t, LOGFONTW> fonts;
  std::map<std::uintptr_t, COLORREF> brushes;
  std::map<std::uintptr_t, COLORREF> contexts;  // their text colours
};

GdiTable& Gdi() {
  static GdiTable* table = new GdiTable;  // lives until exit, like the windows
  return *table;
}

std::uintptr_t Key(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

}  // namespace

HFONT CreateFontIndirectW(const LOGFONTW& font) noexcept {
  GdiTable& gdi = Gdi();
  std::lock_guard lock(gdi.mutex);
  std::uintptr_t key = gdi.next++;
  gdi.fonts[key] = font;
  return reinterpret_cast<HFONT>(key);
}

HBRUSH CreateSolidBrush(COLORREF colour) noexcept {
  GdiTable& gdi = Gdi();
  std::lock_guard lock(gdi.mutex);
  std::uintptr_t key = gdi.next++;
  gdi.brushes[key] = colour;
  return reinterpret_cast<HBRUSH>(key);
}

// The handle's kind is not known here, so both maps are tried. Contexts are left alone: they go
// with their ScopedDeviceContext.
bool DeleteObject(void* object) noexcept {
  GdiTable& gdi = Gdi();
  std::lock_guard lock(gdi.mutex);
  return gdi.fonts.erase(Key(object)) + gdi.brushes.erase(Key(object)) > 0;
}

// Copies the font under the lock and converts it afterwards. On failure the spec is left
// untouched.
bool GetFontSpec(HFONT font, FontSpec* spec) noexcept {
  LOGFONTW logical;
  {
    GdiTable& gdi = Gdi();
    std::lock_guard lock(gdi.mutex);
    auto it = gdi.fonts.find(Key(font));
    if (it == gdi.fonts.end() || !spec) return false;
    logical = it->second;
  }
  std::wstring face(logical.lfFaceName, std::wstring_view(logical.lfFaceName, 32).find(L'\0'));
  spec->family = face.empty() ? L"Segoe UI" : face;
  // A positive height counts the internal leading too; near enough here.
  std::int32_t pixels = std::abs(logical.lfHeight);
  // Pixels become points by the screen's DPI: 16 pixels at 96 DPI are 16 * 72 / 96 = 12 points.
  spec->sizePoints = pixels == 0 ? 9.0f : static_cast<float>(pixels * 72.0 / GetScreenDpi().y);
  spec->style = (logical.lfWeight >= Win32::FW_BOLD ? std::uint32_t{FontStyleBold} : 0u) |
                (logical.lfItalic ? std::uint32_t{FontStyleItalic} : 0u) |
                (logical.lfUnderline ? std::uint32_t{FontStyleUnderline} : 0u);
  return true;
}

bool GetBrushColour(HBRUSH brush, COLORREF* colour) noexcept {
  GdiTable& gdi = Gdi();
  std::lock_guard lock(gdi.mutex);
  auto it = gdi.brushes.find(Key(brush));
  if (it == gdi.brushes.end() || !colour) return false;
  *colour = it->second;
  return true;
}

std::int32_t GetDeviceCaps(HDC, int index) noexcept { return index == Win32::LOGPIXELSY ? GetScreenDpi().y : 0; }

// Multiplies as double, as the product may not fit 32 bits, and rounds to nearest: 10 * 96 / 72 =
// 13.33 gives 13.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) noexcept {
  if (c == 0) return -1;
  return static_cast<std::int32_t>(std::llround(static_cast<double>(a) * b / c));
}

// Gives the colour it replaces, so a caller can put it back. An unknown context gives 0, which is
// also the value of black.
COLORREF SetTextColor(HDC context, COLORREF colour) noexcept {
  GdiTable& gdi = Gdi();
  std::lock_guard lock(gdi.mutex);
  auto it = gdi.contexts.find(Key(context));
  if (it == gdi.contexts.end()) return 0;
  COLORREF old = it->second;
  it->second = colour;
  return old;
}

COLORREF GetTextColor(HDC context) noexcept {
  GdiTable& gdi = Gdi();
  std::lock_guard lock(gdi.mutex);
  auto it = gdi.contexts.find(Key(context));
  return it == gdi.contexts.end() ? 0 : it->second;
}

ScopedDeviceContext::ScopedDeviceContext(COLORREF textColour) noexcept {
  GdiTable& gdi = Gdi();
  std::lock_guard lock(gdi.mutex);
  std::uintptr_t key = gdi.next++;
  gdi.contexts[key] = textColour;
  handle_ = reinterpret_cast<HDC>(key);
}

ScopedDeviceContext::~ScopedDeviceContext() {
  GdiTable& gdi = Gdi();
  std::lock_guard lock(gdi.mutex);
  gdi.contexts.erase(Key(handle_));
}

}  // namespace Platform
