/*
 * Converts between a property command line and a list of name and value pairs. The two directions
 * share one quoting rule: the formatter puts quotes around a value with blanks or quotes and
 * doubles the inner ones, and the parser undoes both. Pairs with well-formed names therefore
 * survive a round trip, except hidden values, which come back as the mask.
 */
#include "platform/linux/msi/engine/command_line.h"

#include "platform/system/ascii_text.h"
#include "platform/system/hidden_value.h"
#include "platform/msi/msi_install.h"

namespace Platform::MsiEngine {
namespace {

constexpr std::size_t kMaxNameLength = 72;

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

bool IsNameChar(wchar_t c) {
  return IsAsciiLetter(c) || (c >= L'0' && c <= L'9') || c == L'_' || c == L'.';
}

}  // namespace

// Pairs keep their order and repeated names are not merged. On false, the list still holds the
// pairs read before the fault.
bool ParseCommandLine(std::wstring_view text, PropertyList& properties) {
  properties.clear();
  std::size_t at = 0;
  while (true) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at == text.size()) return true;
    std::size_t nameStart = at;
    while (at < text.size() && IsNameChar(text[at])) ++at;
    std::size_t nameLength = at - nameStart;
    if (nameLength == 0 || nameLength > kMaxNameLength || at == text.size() || text[at] != L'=') return false;
    std::wstring name(text.substr(nameStart, nameLength));
    std::wstring value;
    ++at;
    // A quote opens a quoted value just when it directly follows the equals sign: A=b"c keeps its
    // quote as text.
    if (at < text.size() && text[at] == L'"') {
      ++at;
      bool closed = false;
      while (at < text.size()) {
        if (text[at] == L'"') {
          // A doubled quote stands for one and does not close the value: A="x ""y""" gives x "y".
          if (at + 1 < text.size() && text[at + 1] == L'"') {
            value += L'"';
            at += 2;
            continue;
          }
          ++at;
          closed = true;
          break;
        }
        value += text[at++];
      }
      // A closing quote has to be followed by a blank or the end, so A="b"c is refused.
      if (!closed || (at < text.size() && !IsBlank(text[at]))) return false;
    } else {
      while (at < text.size() && !IsBlank(text[at])) value += text[at++];
    }
    properties.emplace_back(std::move(name), std::move(value));
  }
}

std::wstring FormatCommandLine(const PropertyList& properties, std::wstring_view hiddenProperties) {
  std::wstring line;
  for (const auto& [name, value] : properties) {
    if (!line.empty()) line += L' ';
    line += name + L'=';
    if (IsMsiHiddenProperty(hiddenProperties, name)) {
      line += kHiddenValueW;
      continue;
    }
    // Every blank the parser splits at, line breaks too, needs the quotes.
    bool quote = value.empty() || value.find_first_of(L" \t\r\n\"") != std::wstring::npos;
    if (!quote) {
      line += value;
      continue;
    }
    line += L'"';
    for (wchar_t c : value) line += c == L'"' ? std::wstring(L"\"\"") : std::wstring(1, c);
    line += L'"';
  }
  return line;
}

}  // namespace Platform::MsiEngine
