/*
 * Builds RTF source as a growing string of control words and escaped text. Append and
 * AppendLanguageList add to one shared body, which ToWString wraps in header and footer without
 * changing it, so more can be appended afterwards. Font numbers tie the language table to the
 * header's font table, and paragraph settings made by one run stay in force for the next until
 * ResetParagraph.
 */
#include "ui/widgets/rtf/rtf_string.h"

#include <cstdio>
#include <string_view>

#include "core/error/safe_assert.h"
#include "core/i18n/localized_catalog.h"
#include "core/strings/string_utils.h"
#include "core/strings/text_conversion.h"

namespace OrvaInstaller {

namespace {

constexpr std::uint32_t kRed = 0xFF0000;

struct LanguageFont {
  std::string_view code;
  int index;
};

// The indexes must match the \fN entries in GetHeader. Codes are compared whole, so a regional
// code needs a row of its own; an unlisted one, such as "en", gets font 0.
constexpr LanguageFont kLanguageFonts[] = {
    {"bg", 1}, {"ru", 1},
    {"cs", 2}, {"da", 2}, {"de", 2}, {"es", 2}, {"fi", 2}, {"fr", 2}, {"hu", 2}, {"it", 2},
    {"nl", 2}, {"nb", 2}, {"pl", 2}, {"pt", 2}, {"pt_BR", 2}, {"sr", 2}, {"sv", 2}, {"tr", 2},
    {"ko", 3},
    {"zh", 4}, {"zh_TW", 4},
    {"ja", 5},
};

std::string FontWord(int index) { return "\\f" + std::to_string(index); }

const char* OpeningDecoration(std::int32_t decoration) {
  switch (decoration) {
    case 1: return "\\b1";
    case 2: return "\\i1";
    case 3: return "\\b1\\i1";
    case 4: return "\\ul1";
    case 8: return "\\strike1";
    default: return "";
  }
}

// Must handle the same values as OpeningDecoration, or a style would run on into the text that
// follows.
const char* ClosingDecoration(std::int32_t decoration) {
  switch (decoration) {
    case 1: return "\\b0";
    case 2: return "\\i0";
    case 3: return "\\i0\\b0";
    case 4: return "\\ul0";
    case 8: return "\\strike0";
    default: return "";
  }
}

}  // namespace

RtfString::RtfString() : RtfString(Common::GetUILanguage()) {}

RtfString::RtfString(const std::string& uiLanguage) : defaultFont_(FontWord(GetFontIndex(uiLanguage))) {}

int RtfString::GetFontIndex(const std::string& languageCode) {
  for (const LanguageFont& entry : kLanguageFonts) {
    if (entry.code == languageCode) return entry.index;
  }
  return 0;
}

std::string RtfString::GetHeader() {
  // The first entry of the colour table is left empty for the default colour, which makes red \cf1
  // and the default \cf0.
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl"
         "{\\f0\\fnil\\fcharset0 Calibri;}{\\f1\\fnil\\fcharset204 Calibri;}{\\f2\\fnil\\fcharset238 Calibri;}"
         "{\\f3\\fnil\\fcharset129 Malgun Gothic;}{\\f4\\fnil\\fcharset134 SimSun;}"
         "{\\f5\\fnil\\fcharset128 Yu Gothic;}}\n"
         "{\\colortbl ;\\red255\\green0\\blue0;}\n"
         "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \n";
}

std::string RtfString::GetFooter() { return "\n}"; }

std::string RtfString::Escape(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  char group[20];
  for (wchar_t c : text) {
    auto unit = static_cast<std::uint32_t>(c) & 0xFFFF;
    if (unit == '\\' || unit == '{' || unit == '}') {
      out += '\\';
      out += static_cast<char>(unit);
    } else if (unit < 0x80) {
      out += static_cast<char>(unit);
    } else if (unit <= 0xFF) {
      // The range 0x80 to 0xFF gives exactly two hex digits: U+00E9 becomes \'e9.
      std::snprintf(group, sizeof group, "\\'%x", unit);
      out += group;
    } else {
      int value = unit < 0x8000 ? static_cast<int>(unit) : static_cast<int>(unit) - 65536;
      std::snprintf(group, sizeof group, "\\uc1\\u%d*", value);
      out += group;
    }
  }
  return out;
}

std::string RtfString::FormatRun(const std::wstring& text, const RunStyle& style) const {
  std::string run;
  if (style.newLine) run += "\\line ";
  run += defaultFont_;
  if (style.size != 0) run += "\\fs" + std::to_string(style.size);
  if (style.centred) run += "\\sa200\\sl276\\slmult1\\qc";
  run += OpeningDecoration(style.decoration);
  // Drops the alpha byte, so 0xFFFF0000 counts as pure red.
  std::uint32_t color = style.colour & 0xFFFFFF;
  if (!(color == 0 || color == kRed)) {
    Common::ReportAssertionFailure(
        "(color == 0 || color == 0xFF0000) && \"Only black or pure red color are supported!\"", __FILE__, __LINE__);
  }
  bool red = (color & kRed) == kRed;
  if (red) run += "\\cf1";
  // Line feeds pass through Escape unchanged; replacing them first would get the backslash of \par
  // escaped.
  run += Common::ReplaceAll(Escape(text), "\n", "\\par ");
  if (red) run += "\\cf0";
  run += ClosingDecoration(style.decoration);
  return run;
}

void RtfString::Append(const std::wstring& text, const RunStyle& style) { body_ += FormatRun(text, style); }

void RtfString::EndParagraph() { body_ += "\\par "; }

// Ends the centring and spacing that a centred run switched on.
void RtfString::ResetParagraph() { body_ += "\\pard"; }

void RtfString::AppendLanguageList(const std::wstring& text) {
  std::string list;
  std::vector<std::wstring> lines = Common::SplitString(text, L'\n');
  // An empty text splits into one empty line, which is no heading.
  if (!text.empty() && !lines.empty()) list += "\\line " + defaultFont_ + Escape(lines.front()) + "\\par ";
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::wstring> parts = Common::SplitString(lines[i], L'-');
    if (parts.size() < 2) continue;
    // Trimmed only for the lookup, which is exact: the code of "de - Deutsch" must be "de" without
    // its blank to find font 2.
    int font = GetFontIndex(Common::WideToUtf8String(Common::Trim(parts[0])));
    list += "\\line \\f0" + Common::WideToUtf8String(parts[0]) + " - \\f" + std::to_string(font) + Escape(parts[1]);
  }
  // Switches back from the last name's font, so text appended later is not set in it.
  list += defaultFont_;
  body_ += list;
}

std::wstring RtfString::ToWString() const { return Common::Utf8ToWString(GetHeader() + body_ + GetFooter()); }

}  // namespace OrvaInstaller
