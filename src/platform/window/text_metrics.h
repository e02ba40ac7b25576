#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Fonts and the measurement of text. Sizes are in points; the measuring
// implementation turns them into pixels at its DPI. Windows family names are
// mapped to the installed families by the window system's font configuration.
namespace Platform {

enum FontStyle : std::uint32_t { FontStyleRegular = 0, FontStyleBold = 1, FontStyleItalic = 2, FontStyleUnderline = 4 };

struct FontSpec {
  std::wstring family = L"Segoe UI";
  float sizePoints = 12.0f;
  std::uint32_t style = FontStyleRegular;
  bool operator==(const FontSpec&) const = default;
};

struct TextExtent {
  double width = 0;
  double height = 0;
};

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // The extent of the text; wrapped at layoutWidth when it is positive, on one
  // line per line break otherwise. An empty text still has one line's height.
  virtual TextExtent Measure(const FontSpec& font, std::wstring_view text, double layoutWidth) = 0;
  // The font's descent below the base line, in points.
  virtual double DescentPoints(const FontSpec& font) = 0;
};

// Pango over fontconfig at the given DPI.
std::unique_ptr<TextMetrics> MakePangoTextMetrics(double dpi);

// Every character is one cell of cellWidth x cellHeight pixels; wrapping
// breaks at blanks (a word longer than the width is cut by cells), so layout
// tests can assert exact positions.
class FixedGridTextMetrics : public TextMetrics {
 public:
  FixedGridTextMetrics(std::int32_t cellWidth, std::int32_t cellHeight) noexcept
      : cellWidth_(cellWidth), cellHeight_(cellHeight) {}
  TextExtent Measure(const FontSpec& font, std::wstring_view text, double layoutWidth) override;
  double DescentPoints(const FontSpec&) override { return 0; }

 private:
  std::int32_t cellWidth_;
  std::int32_t cellHeight_;
};

}  // namespace Platform
