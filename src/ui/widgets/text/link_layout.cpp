#include "ui/widgets/text/link_layout.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>

#include "ui/widgets/text_measure.h"

namespace WTLWidgets {

namespace {

constexpr std::uint32_t kStartMarks = kBoldStarts | kLinkStarts | kLineBreakTag;
constexpr std::uint32_t kEndMarks = kBoldEnds | kLinkEnds;

struct TextSize {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
};

TextSize MeasureWord(const Platform::FontSpec& font, std::wstring_view text) {
  Platform::TextExtent extent = GetTextMetrics().Measure(font, text, 0);
  return {static_cast<std::int32_t>(std::ceil(extent.width)), static_cast<std::int32_t>(std::ceil(extent.height))};
}

// The word without the blanks at its end: what must fit of a line's only
// word, whose blanks may hang past the edge.
std::wstring_view WithoutTrailingBlanks(std::wstring_view text) {
  while (!text.empty() && text.back() == L' ') text.remove_suffix(1);
  return text;
}

bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The length of the longest start of the text that fits the width: one
// character at least, and never half of a surrogate pair.
std::size_t FittingLength(const Platform::FontSpec& font, std::wstring_view text, std::int32_t width) {
  const auto whole = [&](std::size_t length) {
    return length > 0 && length < text.size() && IsLowSurrogate(text[length]) ? length - 1 : length;
  };
  const std::size_t least = text.size() > 1 && IsLowSurrogate(text[1]) ? 2 : 1;
  std::size_t fits = least;
  std::size_t low = least + 1, high = text.size();
  while (low <= high) {
    const std::size_t middle = whole(low + (high - low) / 2);
    if (middle < low) {  // between the pair that ends at low: try past it
      ++low;
      continue;
    }
    if (MeasureWord(font, text.substr(0, middle)).cx <= width) {
      fits = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return fits;
}

// Cuts the segment after `length` units: the segment keeps the start and
// the marks that begin there (and the break before), the returned rest the
// marks that end after the word (and the break after); both keep the link.
LinkSegment CutSegment(LinkSegment& segment, std::size_t length) {
  LinkSegment rest;
  rest.text = segment.text.substr(length);
  rest.flags = segment.flags & kEndMarks;
  rest.target = segment.target;
  rest.breakAfter = segment.breakAfter;
  segment.text.resize(length);
  segment.flags &= kStartMarks;
  segment.breakAfter = false;
  return rest;
}

}  // namespace

LinkFonts MakeLinkFonts(float points, const std::wstring& family, bool underlineLinks) {
  return {{family, points, Platform::FontStyleRegular},
          {family, points, Platform::FontStyleBold},
          {family, points, underlineLinks ? Platform::FontStyleUnderline : Platform::FontStyleRegular}};
}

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
  const TextSize space = MeasureWord(fonts.normal, L" ");

  // Positions, line by line; a cut word adds segments as it goes.
  std::vector<std::int32_t> lineOf;
  std::map<std::int32_t, std::int32_t> lineWidths;
  std::int32_t line = 0, x = 0, y = 0;
  bool lineEmpty = true;
  const auto newLine = [&](std::int32_t height) {
    y += height;
    ++line;
    x = 0;
    lineEmpty = true;
  };
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (segments[i].breakBefore) newLine(space.cy);
    const Platform::FontSpec& font = *chosen[i];
    const TextSize whole = MeasureWord(font, segments[i].text);
    // The word with its blanks decides whether it still fits on the line.
    if ((segments[i].flags & kLineBreakTag) || (x + whole.cx > width && !lineEmpty)) newLine(whole.cy);
    // Still too wide, alone on its line: what fits of the word stays there,
    // the rest goes on as a segment of its own.
    bool cut = false;
    if (x + whole.cx > width && width > 0) {
      const std::wstring_view fitted = WithoutTrailingBlanks(segments[i].text);
      const std::size_t length = FittingLength(font, fitted, width);
      if (length < fitted.size()) {
        LinkSegment rest = CutSegment(segments[i], length);
        segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rest));
        chosen.insert(chosen.begin() + static_cast<std::ptrdiff_t>(i) + 1, &font);
        cut = true;
      }
    }
    LinkSegment& segment = segments[i];
    const TextSize size = cut ? MeasureWord(font, segment.text) : whole;
    segment.rect = {x, y, size.cx, size.cy};
    lineOf.push_back(line);
    const std::int32_t right = x + size.cx;
    // After a "<br/>" the next word starts at the left edge again, over it.
    x = (segment.flags & kLineBreakTag) ? 0 : right;
    lineWidths[line] = cut ? right : x;
    lineEmpty = false;
    if (cut || segment.breakAfter) newLine(size.cy);
  }

  for (std::size_t i = 0; i < segments.size(); ++i) {
    LinkSegment& segment = segments[i];
    result.plainText += segment.text;
    if (segment.breakBefore) result.plainText += L'\n';
    if (segment.breakAfter) result.plainText += L'\n';
    if (centred) segment.rect.x += (width - lineWidths[lineOf[i]]) / 2;
    result.height = std::max(result.height, segment.rect.y + segment.rect.height);
  }
  return result;
}

}  // namespace WTLWidgets
