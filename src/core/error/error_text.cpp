// The multi-line full text of an error chain.

#include "core/i18n/catalog.h"
#include "core/error/error.h"
#include "core/strings/text_conversion.h"
#include "core/strings/value_text.h"

namespace Common {
namespace {

// The break comes before the line it starts, so code that writes a line need not know whether
// another follows.
constexpr wchar_t kContinuation[] = L"\n| ";

// Each byte becomes one unit, as the location texts are stored.
void AppendWidened(std::wstring& out, const char* text) {
  // Reading through unsigned char keeps bytes from 0x80 up positive: byte 0xE9 becomes unit 0x00E9
  // instead of a sign-extended negative value. The text must not be null.
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) out.push_back(*p);
}

void AppendHex(std::wstring& out, std::uint64_t value) { AppendWidened(out, UInt64ToHexString(value).c_str()); }

// Continuation lines of a value start with "| " like every other line.
void AppendIndented(std::wstring& out, const std::wstring& text) {
  for (wchar_t c : text) {
    // A value "a\nb" comes out as "a\n| b", so a text with several lines stays inside the left
    // border.
    if (c == L'\n') out += kContinuation;
    else out.push_back(c);
  }
}

// Tries the wide text, then the narrow text, then the number. The number is the last resort and
// has no "absent" answer, so a parameter without text is always shown in hex.
void AppendParamValue(std::wstring& out, const ErrorNode* node, const std::string& name) {
  const ErrorType& type = *node->type;
  if (const wchar_t* wide = type.GetTextParamW(node, name.c_str())) {
    AppendIndented(out, wide);
  } else if (const char* narrow = type.GetTextParamA(node, name.c_str())) {
    std::wstring decoded;
    // Narrow parameter values are read as UTF-8, unlike location texts, which are widened byte by
    // byte.
    Utf8ToWide(decoded, narrow);
    AppendIndented(out, decoded);
  } else {
    AppendHex(out, type.GetNumberParam(node, name.c_str()));
  }
}

// Writes one block: heading with code and message, location, then parameters. The first node
// starts the text, while a cause needs a leading break because the previous block stops at the end
// of its last line.
void AppendNodeText(std::wstring& out, const ErrorNode* node, bool first) {
  if (!first) out += kContinuation;
  out += GetLocalizedString(first ? Msg::ErrorHeading : Msg::CauseHeading);
  out += L' ';
  AppendHex(out, node->code);

  std::wstring text;
  node->type->GetText(node, text);
  // Without a message the heading line ends at the code, with no dangling ": ".
  if (!text.empty()) {
    out += L": ";
    AppendIndented(out, text);
  }

  out += kContinuation;
  out += GetLocalizedString(Msg::LineLabel);
  out += L": ";
  // The id is written even when file and function are unknown; the source line number appears only
  // after a file name.
  AppendHex(out, node->location.id);
  if (node->location.file != nullptr) {
    out += kContinuation;
    out += GetLocalizedString(Msg::FileLabel);
    out += L": ";
    AppendWidened(out, node->location.file);
    out += L':';
    out += ToWString(node->location.line);
  }
  if (node->location.function != nullptr) {
    out += kContinuation;
    out += GetLocalizedString(Msg::FunctionLabel);
    out += L": ";
    AppendWidened(out, node->location.function);
  }

  const char* names = node->type->GetParamNames(node);
  // An empty list must stop here too, since the loop below would run once with an empty name.
  if (names == nullptr || *names == '\0') return;
  std::string list = names;
  // Names are separated by commas. For "a,b" (size 3), start 0 finds the comma at 1 and gives "a";
  // start 2 finds none, so comma becomes 3 and gives "b"; start 4 ends the loop.
  for (std::size_t start = 0; start <= list.size();) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    std::string name = list.substr(start, comma - start);
    out += kContinuation;
    AppendWidened(out, name.c_str());
    out += L": ";
    AppendParamValue(out, node, name);
    start = comma + 1;
  }
}

}  // namespace

std::wstring Error::GetFullText(const Error& error) {
  const ErrorNode* node = error.GetNode();
  if (node == nullptr || node->code == 0) return GetLocalizedString(Msg::Success);
  std::wstring out;
  AppendNodeText(out, node, true);
  // A cause with code 0 ends the chain just as a null link does.
  for (node = node->next; node != nullptr && node->code != 0; node = node->next) {
    // Leaves a line with a bare "|" between blocks; the cause then adds its own break.
    out += L"\n|";
    AppendNodeText(out, node, false);
  }
  return out;
}

std::string Error::GetFullTextUtf8(const Error& error) {
  std::wstring text = GetFullText(error);
  std::string utf8;
  WideToUtf8(utf8, text.c_str(), static_cast<std::ptrdiff_t>(text.size()));
  return utf8;
}

std::wstring ToFullText(const Error& error) { return Error::GetFullText(error); }

}  // namespace Common
