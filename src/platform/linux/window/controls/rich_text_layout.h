#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/linux/window/controls/rich_document.h"
#include "platform/window/text_metrics.h"

// Word wrapping of a rich document at a width: lines of pieces (a word with
// its trailing blanks, in one format), placed in pixels from the document's
// top-left corner. A word wider than the line stays whole on a line of its
// own.
namespace Platform::RichText {

struct Piece {
  std::wstring text;
  std::size_t start = 0;  // character position of text[0]
  FontSpec font;
  std::uint32_t colour = kAutomaticColour;  // 0x00RRGGBB
  bool strike = false;
  double x = 0;
  double width = 0;
  double height = 0;
};

struct Line {
  double top = 0;
  double height = 0;
  std::vector<Piece> pieces;
};

struct Layout {
  std::vector<Line> lines;
  double height = 0;
};

Layout LayOut(const Document& document, TextMetrics& metrics, double width, double dpi);

// The character under the point (document coordinates); npos off the text.
std::size_t CharacterAt(const Layout& layout, TextMetrics& metrics, double x, double y);
// Pixels from the piece's left edge to its character `count`.
double PieceOffset(const Piece& piece, TextMetrics& metrics, std::size_t count);

}  // namespace Platform::RichText
