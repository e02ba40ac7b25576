#pragma once
#include <cstdint>

// The process DPI and the conversion of design lengths (given at 96 DPI).
namespace WTLWidgets {

struct DpiPair {
  std::int32_t x = 96;
  std::int32_t y = 96;
};

// Read from the screen on first use and kept until exit; 96 by 96 without a
// display.
const DpiPair& GetScreenDpi();

// MulDiv(value, dpi, 96): rounded to the nearest, halves away from zero.
std::int32_t ScaleX(const DpiPair& dpi, std::int32_t value);
std::int32_t ScaleY(const DpiPair& dpi, std::int32_t value);

// A design length in pixels of the screen (GetScreenDpi), across and down.
std::int32_t ScreenX(std::int32_t design);
std::int32_t ScreenY(std::int32_t design);

}  // namespace WTLWidgets
