#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What a rich edit control shows: paragraphs of formatted runs, with the font
// and colour tables the formats point into.
namespace Platform::RichText {

struct CharFormat {
  std::int32_t font = 0;        // index into the font table
  std::int32_t halfPoints = 24;  // RTF's default, 12 points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  std::int32_t colour = 0;  // index into the colour table; 0 is the automatic colour
  bool operator==(const CharFormat&) const = default;
};

enum class Alignment { Left, Centre, Right, Justify };

struct ParagraphFormat {
  Alignment alignment = Alignment::Left;
  std::int32_t spaceAfterTwips = 0;
  // 0 single; with lineMultiple, N/240 lines; else at least N twips, or
  // exactly -N twips when negative.
  std::int32_t lineSpacing = 0;
  bool lineMultiple = false;
};

// A colour table entry without components: the text's automatic colour.
inline constexpr std::uint32_t kAutomaticColour = 0xFFFFFFFF;

struct Run {
  std::wstring text;  // '\v' is a line break inside the paragraph
  CharFormat format;
};

struct Paragraph {
  ParagraphFormat format;
  std::vector<Run> runs;
};

struct Font {
  std::wstring face;
  std::int32_t charset = 0;
};

struct Document {
  std::map<std::int32_t, Font> fonts;
  std::vector<std::uint32_t> colours;  // 0x00RRGGBB or kAutomaticColour
  std::vector<Paragraph> paragraphs{1};

  // The text as character positions count it: paragraphs joined by '\r'.
  std::wstring PlainText() const;
  std::wstring FaceOf(std::int32_t font) const;
};

}  // namespace Platform::RichText
