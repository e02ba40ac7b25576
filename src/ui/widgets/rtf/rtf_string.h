#pragma once
#include <cstdint>
#include <string>

// A small RTF document for the rich-edit control: a fixed header whose font
// table covers the UI languages, styled runs and paragraph marks, and a
// closing brace. Every run starts with the font of the UI language, so
// Cyrillic, Central European and CJK texts get a font of their character
// set. The output is 7-bit text: everything else is escaped, as the control
// is streamed one byte per UTF-16 unit.
namespace OrvaInstaller {

class RtfString {
 public:
  struct RunStyle {
    std::int32_t size = 0;  // half-points (\fs); 0 leaves the size as it is
    std::uint8_t centred = 0;
    std::uint8_t newLine = 0;
    // ARGB; only black (0x000000) and pure red (0xFF0000) are supported.
    std::uint32_t colour = 0;
    // 0 none, 1 bold, 2 italic, 3 bold and italic, 4 underline, 8 strike;
    // other values act as 0.
    std::int32_t decoration = 0;
  };

  // The font of the current UI language.
  RtfString();
  // The font of the given UI language code.
  explicit RtfString(const std::string& uiLanguage);

  void Append(const std::wstring& text, const RunStyle& style);
  void EndParagraph();
  void ResetParagraph();
  // The first line as a heading, then one line per "code - name" line, each
  // name in the font of its own language; other lines are skipped.
  void AppendLanguageList(const std::wstring& text);
  std::wstring ToWString() const;

  std::string FormatRun(const std::wstring& text, const RunStyle& style) const;
  static std::string Escape(const std::wstring& text);
  // 0 to 5: the index in the header's font table; exact, case-sensitive.
  static int GetFontIndex(const std::string& languageCode);
  static std::string GetHeader();
  static std::string GetFooter();

 private:
  std::string body_;
  std::string defaultFont_;
};

}  // namespace OrvaInstaller
