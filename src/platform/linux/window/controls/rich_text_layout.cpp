/*
 * Turns a document into positioned lines. LayOut feeds the paragraphs in order to one
 * ParagraphBreaker, which cuts runs into pieces, measures them and gathers them in a pending line
 * until EndLine stacks it below the earlier ones by adding to the layout's height. CharacterAt and
 * PieceOffset then measure into that result, so they need metrics that agree with those used for
 * the layout.
 */
#include "platform/linux/window/controls/rich_text_layout.h"

#include <algorithm>

namespace Platform::RichText {

namespace {

// Sizes are held in half points; dividing by 2.0 keeps the half, so 25 becomes 12.5 points.
FontSpec FontOf(const Document& document, const CharFormat& format) {
  FontSpec font;
  font.family = document.FaceOf(format.font);
  font.sizePoints = static_cast<float>(format.halfPoints / 2.0);
  font.style = (format.bold ? std::uint32_t{FontStyleBold} : 0u) | (format.italic ? std::uint32_t{FontStyleItalic} : 0u) |
               (format.underline ? std::uint32_t{FontStyleUnderline} : 0u);
  return font;
}

// An index below zero or past the colour table gives the automatic colour, so a format may name an
// entry the table lacks.
std::uint32_t ColourOf(const Document& document, const CharFormat& format) {
  if (format.colour < 0 || static_cast<std::size_t>(format.colour) >= document.colours.size()) {
    return kAutomaticColour;
  }
  return document.colours[static_cast<std::size_t>(format.colour)];
}

// A twip is 1/1440 inch: 240 twips at 96 dpi are 16 pixels.
double TwipsToPixels(std::int32_t twips, double dpi) { return twips * dpi / 1440.0; }

// Holds one unfinished line between calls of Place. EndLine leaves it empty again, which lets
// LayOut reuse the breaker for the next paragraph. The layout and the metrics are held by
// reference and must outlive it.
class ParagraphBreaker {
 public:
  ParagraphBreaker(Layout& layout, TextMetrics& metrics, double width, double dpi)
      : layout_(layout), metrics_(metrics), width_(width), dpi_(dpi) {}

  void Add(const Document& document, const Paragraph& paragraph, std::size_t start) {
    format_ = paragraph.format;
    endHeight_ = metrics_.Measure(FontSpec{document.FaceOf(0), 12.0f, FontStyleRegular}, L"", 0).height;
    std::size_t position = start;
    for (const Run& run : paragraph.runs) {
      FontSpec font = FontOf(document, run.format);
      std::uint32_t colour = ColourOf(document, run.format);
      endHeight_ = metrics_.Measure(font, L"", 0).height;
      std::size_t i = 0;
      while (i < run.text.size()) {
        if (run.text[i] == L'\v') {
          EndLine();
          ++i;
          continue;
        }
        // For "ab  cd", word stops at 2 and end at 4, so the next piece starts at "cd". Blanks at
        // the front of a run make a piece whose word length is 0.
        std::size_t end = i;
        while (end < run.text.size() && run.text[end] != L' ' && run.text[end] != L'\t' && run.text[end] != L'\v') ++end;
        std::size_t word = end;
        while (end < run.text.size() && (run.text[end] == L' ' || run.text[end] == L'\t')) ++end;
        if (end == i) ++end;
        Place(run.text.substr(i, end - i), word - i, position + i, font, colour, run.format.strike);
        i = end;
      }
      position += run.text.size();
    }
    // Runs even when nothing is pending, so an empty paragraph, or one ending in '\v', still gets
    // a line, its height based on endHeight_.
    EndLine();
    if (!layout_.lines.empty()) layout_.height += TwipsToPixels(format_.spaceAfterTwips, dpi_);
  }

 private:
  void Place(std::wstring text, std::size_t wordLength, std::size_t start, const FontSpec& font, std::uint32_t colour,
             bool strike) {
    // A tab becomes one space; the length stays the same, so character positions still hold.
    for (auto& c : text) {
      if (c == L'\t') c = L' ';
    }
    TextExtent whole = metrics_.Measure(font, text, 0);
    double word = wordLength == text.size() ? whole.width : metrics_.Measure(font, text.substr(0, wordLength), 0).width;
    // Only the word has to fit, its blanks may hang over the edge. At width 100 with x_ at 70, a
    // word of 28 with blanks of 5 stays and moves x_ to 103, so the next piece wraps.
    if (!line_.pieces.empty() && x_ + word > width_) EndLine();
    line_.pieces.push_back({std::move(text), start, font, colour, strike, x_, whole.width, whole.height});
    x_ += whole.width;
    trailing_ = whole.width - word;
  }

  void EndLine() {
    double height = endHeight_;
    if (!line_.pieces.empty()) {
      height = 0;
      for (const Piece& piece : line_.pieces) height = std::max(height, piece.height);
    }
    // Positive spacing with lineMultiple scales in 240ths (360 is one and a half lines) and
    // without it sets a minimum. Negative spacing is an exact height even if the text is taller,
    // and 0 keeps the measured height.
    if (format_.lineSpacing > 0 && format_.lineMultiple) {
      height = height * format_.lineSpacing / 240.0;
    } else if (format_.lineSpacing > 0) {
      height = std::max(height, TwipsToPixels(format_.lineSpacing, dpi_));
    } else if (format_.lineSpacing < 0) {
      height = TwipsToPixels(-format_.lineSpacing, dpi_);
    }
    // Blanks at the line's end don't count for alignment. With width 200 and 120 used, centring
    // shifts by 40 and right alignment by 80; an overlong word would give a negative shift, which
    // is held at 0 so that it starts at the left edge.
    double used = x_ - (line_.pieces.empty() ? 0 : trailing_);
    double shift = format_.alignment == Alignment::Centre ? (width_ - used) / 2
                   : format_.alignment == Alignment::Right ? width_ - used
                                                           : 0;
    for (Piece& piece : line_.pieces) piece.x += std::max(shift, 0.0);
    line_.top = layout_.height;
    line_.height = height;
    layout_.height += height;
    layout_.lines.push_back(std::move(line_));
    line_ = {};
    x_ = 0;
    trailing_ = 0;
  }

  Layout& layout_;
  TextMetrics& metrics_;
  double width_;
  double dpi_;
  ParagraphFormat format_;
  double endHeight_ = 0;
  Line line_;
  double x_ = 0;
  double trailing_ = 0;
};

}  // namespace

Layout LayOut(const Document& document, TextMetrics& metrics, double width, double dpi) {
  Layout layout;
  ParagraphBreaker breaker(layout, metrics, std::max(width, 1.0), dpi);
  std::size_t start = 0;
  for (const Paragraph& paragraph : document.paragraphs) {
    breaker.Add(document, paragraph, start);
    // Must advance by the full run sizes, '\v' included, because Piece::start and the result of
    // CharacterAt are positions in the whole text.
    for (const Run& run : paragraph.runs) start += run.text.size();
    ++start;  // the paragraph's '\r'
  }
  return layout;
}

double PieceOffset(const Piece& piece, TextMetrics& metrics, std::size_t count) {
  if (count == 0) return 0;
  if (count >= piece.text.size()) return piece.width;
  return metrics.Measure(piece.font, std::wstring_view(piece.text).substr(0, count), 0).width;
}

std::size_t CharacterAt(const Layout& layout, TextMetrics& metrics, double x, double y) {
  for (const Line& line : layout.lines) {
    if (y < line.top || y >= line.top + line.height) continue;
    for (const Piece& piece : line.pieces) {
      if (x < piece.x || x >= piece.x + piece.width) continue;
      // The first prefix reaching beyond x ends in the character hit: with characters 10 wide in a
      // piece at 20, x = 35 passes i = 1 (edge 30) and stops at i = 2 (edge 40), giving start + 1.
      for (std::size_t i = 1; i <= piece.text.size(); ++i) {
        if (x < piece.x + PieceOffset(piece, metrics, i)) return piece.start + i - 1;
      }
      return piece.start + piece.text.size() - 1;
    }
    return std::wstring::npos;
  }
  return std::wstring::npos;
}

}  // namespace Platform::RichText
