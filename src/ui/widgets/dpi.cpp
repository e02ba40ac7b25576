/*
 * Converts design lengths to pixels with one screen DPI reading, which is cached, so a later DPI
 * change is not seen.
 */
#include "ui/widgets/dpi.h"

#include <cstdlib>

#include "platform/window/headless.h"

namespace WTLWidgets {

namespace {
// The product is 64-bit so it cannot overflow. At 120 DPI, 2 gives (240 + 48) / 96 = 3; negatives
// are rounded by magnitude, so -2 gives -3.
std::int32_t MulDiv(std::int32_t value, std::int32_t numerator, std::int32_t denominator) {
  std::int64_t product = static_cast<std::int64_t>(value) * numerator;
  std::int64_t half = denominator / 2;
  std::int64_t rounded = product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
  return static_cast<std::int32_t>(rounded);
}
}  // namespace

const DpiPair& GetScreenDpi() {
  static const DpiPair pair = [] {
    Platform::ScreenDpi screen = Platform::GetScreenDpi();
    return DpiPair{screen.x, screen.y};
  }();
  return pair;
}

std::int32_t ScaleX(const DpiPair& dpi, std::int32_t value) { return MulDiv(value, dpi.x, 96); }
std::int32_t ScaleY(const DpiPair& dpi, std::int32_t value) { return MulDiv(value, dpi.y, 96); }

std::int32_t ScreenX(std::int32_t design) { return ScaleX(GetScreenDpi(), design); }
std::int32_t ScreenY(std::int32_t design) { return ScaleY(GetScreenDpi(), design); }

}  // namespace WTLWidgets
