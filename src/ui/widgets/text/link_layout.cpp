#include "ui/widgets/text/link_layout.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "ui/widgets/text_measure.h"

namespace WTLWidgets {

namespace {

struct TextSize {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
};

TextSize MeasureWord(const Platform::FontSpec& font, const std::wstring& text) {
  Platform::TextExtent extent = GetTextMetrics().Measure(font, text, 0);
  return {static_cast<std::int32_t>(std::ceil(extent.width)), static_cast<std::int32_t>(std::ceil(extent.height))};
}

}  // namespace

std::vector<const Platform::FontSpec*> SelectSegmentFonts(const std::vector<LinkSegment>& segments,
                                                          const LinkFonts& fonts) {
  std::vector<const Platform::FontSpec*> chosen;
  const Platform::FontSpec* current = &fonts.normal;
  for (const LinkSegment& segment : segments) {
    if (segment.flags & kLinkStarts) current = &fonts.link;
    if (segment.flags & kBoldStarts) current = &fonts.bold;
    chosen.push_back(current);
    if (segment.flags & (kLinkEnds | kBoldEnds)) current = &fonts.normal;
  }
  return chosen;
}

LinkLayoutResult LayOutLinkSegments(std::vector<LinkSegment>& segments, const LinkFonts& fonts, std::int32_t width,
                                    bool centred) {
  LinkLayoutResult result;
  std::vector<const Platform::FontSpec*> chosen = SelectSegmentFonts(segments, fonts);

  // Pass one: the width of every line.
  std::map<std::int32_t, std::int32_t> lineWidths;
  std::int32_t line = 0;
  std::int32_t running = 0;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const LinkSegment& segment = segments[i];
    result.plainText += segment.text;
    if (segment.breakBefore) {
      ++line;
      result.plainText += L'\n';
      running = 0;
    }
    TextSize size = MeasureWord(*chosen[i], segment.text);
    if (segment.flags & kLineBreakTag) {
      ++line;
      running = 0;
    } else {
      running += size.cx;
      if (running > width) {
        ++line;
        running = size.cx;
      }
    }
    lineWidths[line] = running;
    if (segment.breakAfter) {
      ++line;
      result.plainText += L'\n';
      running = 0;
    }
  }

  // Pass two: positions.
  std::int32_t x = 0, y = 0;
  line = 0;
  TextSize space = MeasureWord(fonts.normal, L" ");
  for (std::size_t i = 0; i < segments.size(); ++i) {
    LinkSegment& segment = segments[i];
    if (segment.breakBefore) {
      y += space.cy;
      ++line;
      x = 0;
    }
    TextSize size = MeasureWord(*chosen[i], segment.text);
    if ((segment.flags & kLineBreakTag) || x + size.cx > width) {
      y += size.cy;
      ++line;
      segment.rect = {0, y, size.cx, size.cy};
      // After a "<br/>" the next word starts at the left edge again, over it.
      x = (segment.flags & kLineBreakTag) ? 0 : size.cx;
    } else {
      segment.rect = {x, y, size.cx, size.cy};
      x += size.cx;
    }
    auto recorded = lineWidths.find(line);
    if (centred && recorded != lineWidths.end()) segment.rect.x += (width - recorded->second) / 2;
    if (segment.breakAfter) {
      y += size.cy;
      ++line;
      x = 0;
    }
    result.height = std::max(result.height, segment.rect.y + segment.rect.height);
  }
  return result;
}

}  // namespace WTLWidgets
