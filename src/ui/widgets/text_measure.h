#pragma once
#include <cstdint>
#include <string_view>

#include "platform/window/text_metrics.h"

// The two text measurements widgets size themselves with, over one text
// metrics implementation for the process (pango at the screen DPI unless a
// test installs another).
namespace WTLWidgets {

// Height in pixels of the text wrapped to the width: TextBoxHeight of its
// measured lines.
std::int32_t MeasureTextHeight(const Platform::FontSpec& font, std::wstring_view text, std::int32_t width);
// Height in pixels of a text whose lines take `linesHeight` pixels: the
// font's descent (in its points, added unconverted as the widgets always
// did) + the lines + 1, truncated.
std::int32_t TextBoxHeight(const Platform::FontSpec& font, double linesHeight);
// Width in pixels of the text on one line, + 1, truncated.
std::int32_t MeasureTextWidth(const Platform::FontSpec& font, std::wstring_view text);

Platform::TextMetrics& GetTextMetrics();
// Null restores the pango metrics. The metrics must outlive their use.
void SetTextMetricsForTesting(Platform::TextMetrics* metrics);

}  // namespace WTLWidgets
