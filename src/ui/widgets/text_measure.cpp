/*
 * Sends each measurement through GetTextMetrics, which picks the installed override or else the
 * shared screen metrics, so the sizes of widgets rest on one source.
 */
#include "ui/widgets/text_measure.h"

#include <memory>

#include "ui/widgets/dpi.h"

namespace WTLWidgets {

namespace {
Platform::TextMetrics* gOverride = nullptr;

Platform::TextMetrics& ScreenMetrics() {
  // Made on first use and kept, so the screen DPI is read once.
  static std::unique_ptr<Platform::TextMetrics> metrics = Platform::MakePangoTextMetrics(GetScreenDpi().y);
  return *metrics;
}
}  // namespace

Platform::TextMetrics& GetTextMetrics() { return gOverride ? *gOverride : ScreenMetrics(); }

void SetTextMetricsForTesting(Platform::TextMetrics* metrics) { gOverride = metrics; }

std::int32_t MeasureTextHeight(const Platform::FontSpec& font, std::wstring_view text, std::int32_t width) {
  return TextBoxHeight(font, GetTextMetrics().Measure(font, text, width).height);
}

std::int32_t TextBoxHeight(const Platform::FontSpec& font, double linesHeight) {
  // Descent 2.6 and lines of 30 make 33.6, returned as 33.
  return static_cast<std::int32_t>(GetTextMetrics().DescentPoints(font) + linesHeight + 1);
}

std::int32_t MeasureTextWidth(const Platform::FontSpec& font, std::wstring_view text) {
  // Width 0 asks for no wrapping. A measured 41.3 gives 42.
  return static_cast<std::int32_t>(GetTextMetrics().Measure(font, text, 0).width + 1);
}

}  // namespace WTLWidgets
