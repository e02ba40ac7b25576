#pragma once
#include <cstdint>
#include <string>

#include "platform/window/text_metrics.h"
#include "platform/window/window_types.h"

// The few GDI objects the controls are given: fonts made from a LOGFONTW,
// solid brushes, and the device context a control hands its parent with
// WM_CTLCOLOREDIT so the parent can choose the text colour. Handles are
// opaque and never reused; an unknown handle is ignored.
namespace Platform {

using COLORREF = std::uint32_t;  // 0x00BBGGRR
inline constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<COLORREF>(r) | static_cast<COLORREF>(g) << 8 | static_cast<COLORREF>(b) << 16;
}
// Opaque ARGB of a COLORREF, as the painter takes colours.
inline constexpr std::uint32_t ArgbOfColorref(COLORREF c) {
  return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

struct FontTag;
struct BrushTag;
struct DeviceContextTag;
using HFONT = FontTag*;
using HBRUSH = BrushTag*;
using HDC = DeviceContextTag*;

namespace Win32 {
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;
inline constexpr std::int32_t FW_BOLD = 700;
inline constexpr int LOGPIXELSY = 90;
}  // namespace Win32

struct LOGFONTW {
  std::int32_t lfHeight = 0;  // negative: the character height in pixels
  std::int32_t lfWidth = 0;
  std::int32_t lfEscapement = 0;
  std::int32_t lfOrientation = 0;
  std::int32_t lfWeight = 0;
  std::uint8_t lfItalic = 0;
  std::uint8_t lfUnderline = 0;
  std::uint8_t lfStrikeOut = 0;
  std::uint8_t lfCharSet = 0;
  std::uint8_t lfOutPrecision = 0;
  std::uint8_t lfClipPrecision = 0;
  std::uint8_t lfQuality = 0;
  std::uint8_t lfPitchAndFamily = 0;
  wchar_t lfFaceName[32] = {};
};

HFONT CreateFontIndirectW(const LOGFONTW& font) noexcept;
HBRUSH CreateSolidBrush(COLORREF colour) noexcept;
// Fonts and brushes; false for an unknown handle.
bool DeleteObject(void* object) noexcept;
// The font as the painter draws it: the pixel height turned into points at
// the screen's DPI. False for an unknown handle.
bool GetFontSpec(HFONT font, FontSpec* spec) noexcept;
bool GetBrushColour(HBRUSH brush, COLORREF* colour) noexcept;

// LOGPIXELSY of the screen; 0 for other indexes. The context is ignored.
std::int32_t GetDeviceCaps(HDC context, int index) noexcept;
// a * b / c rounded to the nearest, -1 when c is 0.
std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) noexcept;

// The text colour of a device context; the previous one is returned.
COLORREF SetTextColor(HDC context, COLORREF colour) noexcept;
COLORREF GetTextColor(HDC context) noexcept;

// A device context of the caller's own, alive for its scope (what a control
// passes with WM_CTLCOLOREDIT).
class ScopedDeviceContext {
 public:
  explicit ScopedDeviceContext(COLORREF textColour) noexcept;
  ~ScopedDeviceContext();
  ScopedDeviceContext(const ScopedDeviceContext&) = delete;
  ScopedDeviceContext& operator=(const ScopedDeviceContext&) = delete;
  HDC Get() const noexcept { return handle_; }

 private:
  HDC handle_;
};

}  // namespace Platform
