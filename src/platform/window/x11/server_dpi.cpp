/*
 * Works out the DPI from either of two sources: the text of the X resources, or a screen's pixel
 * and millimetre sizes; a 0 from the first tells the caller to use the second.
 */
#include "platform/window/x11/server_dpi.h"

#include <charconv>
#include <cmath>

namespace Platform::X11 {

namespace {
std::int32_t PerInch(std::int32_t pixels, std::int32_t mm) {
  if (pixels <= 0 || mm <= 0) return 96;
  // With 25.4 mm to the inch, 1920 pixels over 508 mm give 96.
  return static_cast<std::int32_t>(std::lround(pixels * 25.4 / mm));
}
}  // namespace

std::int32_t DpiFromResources(std::string_view resources) noexcept {
  constexpr std::string_view kKey = "Xft.dpi:";
  std::size_t start = 0;
  while (start < resources.size()) {
    std::size_t end = resources.find('\n', start);
    if (end == std::string_view::npos) end = resources.size();
    std::string_view line = resources.substr(start, end - start);
    start = end + 1;
    // Only a key at the very start of a line matches.
    if (line.substr(0, kKey.size()) != kKey) continue;
    line.remove_prefix(kKey.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    double value = 0;
    auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    // The first matching line decides: a bad value ends the search, even if a later line is good.
    if (error != std::errc() || value < 1 || value > 1000) return 0;
    return static_cast<std::int32_t>(std::lround(value));
  }
  return 0;
}

ScreenDpi DpiFromScreenSize(std::int32_t widthPixels, std::int32_t heightPixels, std::int32_t widthMm,
                            std::int32_t heightMm) noexcept {
  return {PerInch(widthPixels, widthMm), PerInch(heightPixels, heightMm)};
}

}  // namespace Platform::X11
