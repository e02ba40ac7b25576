/*
 * Measures text as if each character filled one cell of a fixed size, so the font has no influence
 * on the result.
 */
#include <algorithm>

#include "platform/window/text_metrics.h"

namespace Platform {

TextExtent FixedGridTextMetrics::Measure(const FontSpec&, std::wstring_view text, double layoutWidth) {
  // Zero stands for no wrapping. A width below one cell still allows one character, so the
  // wrapping loop moves on.
  std::size_t perLine = layoutWidth > 0 ? std::max<std::size_t>(1, static_cast<std::size_t>(layoutWidth / cellWidth_)) : 0;
  std::size_t lines = 0;
  std::size_t widest = 0;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(L'\n', start);
    std::wstring_view line = text.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start);
    // Greedy wrapping at blanks; a blank that ends a line takes no room.
    while (perLine && line.size() > perLine) {
      // Looks one character past the limit, so a blank right after a full line counts: "hello
      // world" at 5 per line breaks into two lines of 5.
      std::size_t cut = line.substr(0, perLine + 1).rfind(L' ');
      std::size_t take = (cut == std::wstring_view::npos || cut == 0) ? perLine : cut;
      widest = std::max(widest, take);
      ++lines;
      line.remove_prefix(take);
      while (!line.empty() && line.front() == L' ') line.remove_prefix(1);
    }
    // Counted even when empty, so empty text is one line high.
    widest = std::max(widest, line.size());
    ++lines;
    if (end == std::wstring_view::npos) break;
    start = end + 1;
  }
  return {static_cast<double>(widest) * cellWidth_, static_cast<double>(lines) * cellHeight_};
}

}  // namespace Platform
