#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/text_metrics.h"
#include "ui/widgets/text/link_markup.h"

// Where the words of the link text control go: line by line from the left
// edge (or centred by each line's width), a word that does not fit starting
// the next line (a word wider than the width is not broken: it starts a new
// line, even the first, and runs past the edge).
namespace WTLWidgets {

struct LinkFonts {
  Platform::FontSpec normal;
  Platform::FontSpec bold;
  Platform::FontSpec link;
};

// The font each word is drawn in, in order.
std::vector<const Platform::FontSpec*> SelectSegmentFonts(const std::vector<LinkSegment>& segments,
                                                          const LinkFonts& fonts);

// Fills the segments' rectangles for the width and returns the plain text
// (the words without markup, line feeds for the breaks) and the lowest
// bottom edge.
struct LinkLayoutResult {
  std::wstring plainText;
  std::int32_t height = 0;
};
LinkLayoutResult LayOutLinkSegments(std::vector<LinkSegment>& segments, const LinkFonts& fonts, std::int32_t width,
                                    bool centred);

}  // namespace WTLWidgets
