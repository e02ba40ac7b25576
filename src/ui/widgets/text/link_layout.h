#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/text_metrics.h"
#include "ui/widgets/text/link_markup.h"

// Where the words of the link text control go: line by line from the left
// edge (or centred by each line's width), a word that does not fit with the
// blanks at its end starting the next line; only a line's first word lets
// its blanks hang past the edge. As in an edit control, a word wider than
// the whole line is cut where the line ends and goes on at the start of the
// next (never inside a surrogate pair; a single character wider than the
// line runs past the edge).
namespace WTLWidgets {

struct LinkFonts {
  Platform::FontSpec normal;
  Platform::FontSpec bold;
  Platform::FontSpec link;
};

// The control's three fonts for its point size and family: the link font
// underlined while underline-links is set, the bold one never.
LinkFonts MakeLinkFonts(float points, const std::wstring& family, bool underlineLinks);

// The font each word is drawn in, in order.
std::vector<const Platform::FontSpec*> SelectSegmentFonts(const std::vector<LinkSegment>& segments,
                                                          const LinkFonts& fonts);

// Fills the segments' rectangles for the width, cutting the segments of
// words wider than it, and returns the plain text (the words without markup,
// line feeds for the breaks) and the lowest bottom edge. Measuring and
// drawing both lay the text out here, so they always agree on its lines.
struct LinkLayoutResult {
  std::wstring plainText;
  std::int32_t height = 0;
};
LinkLayoutResult LayOutLinkSegments(std::vector<LinkSegment>& segments, const LinkFonts& fonts, std::int32_t width,
                                    bool centred);

}  // namespace WTLWidgets
