#pragma once
#include <cstdint>
#include <string_view>

#include "platform/window/headless.h"

// The DPI an X server asks for: the "Xft.dpi" resource when the desktop set
// one, else what the screen's size in pixels and millimetres gives.
namespace Platform::X11 {

// The "Xft.dpi" value of the RESOURCE_MANAGER text; 0 when it has none or
// it is not a number between 1 and 1000.
std::int32_t DpiFromResources(std::string_view resources) noexcept;

// Rounded pixels per inch of each axis; 96 for an axis of no size.
ScreenDpi DpiFromScreenSize(std::int32_t widthPixels, std::int32_t heightPixels, std::int32_t widthMm,
                            std::int32_t heightMm) noexcept;

}  // namespace Platform::X11
