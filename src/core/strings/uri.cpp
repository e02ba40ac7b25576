/*
 * Decodes percent escapes in one pass over the text. Escaped bytes from 0x80 up wait in a pending
 * buffer until something else follows, because one UTF-8 character can span several escapes.
 */
#include "core/strings/uri.h"

#include "core/i18n/catalog.h"
#include "core/error/error.h"
#include "core/strings/text_conversion.h"
#include "platform/system/ascii_text.h"

namespace Common {
namespace {

constexpr std::uint32_t kBadEscapeCode = 0x00260005;

unsigned CharToHexDigit(wchar_t c) {
  if (const int digit = Platform::HexDigitValue(c); digit >= 0) return static_cast<unsigned>(digit);
  ErrorLocation location = COMMON_ERROR_LOCATION;
  // The name this function has always had in error reports.
  location.function = "`anonymous-namespace'::CharToHexDigit";
  const wchar_t symbol[2] = {c, L'\0'};
  throw MakeErrorWithSymbol(location, kBadEscapeCode,
                            GetLocalizedString(Msg::IncorrectSymbolAfterPercentInUri), symbol);
}

// Must run before anything else is added to the result, or the waiting bytes would land after
// later characters. Clearing the buffer keeps them from being written twice.
void Flush(std::string& pending, std::wstring& result) {
  if (pending.empty()) return;
  result += Utf8ToWString(pending);
  pending.clear();
}

}  // namespace

std::wstring UriDecode(const std::wstring& text) {
  std::wstring result;
  result.reserve(text.size());
  std::string pending;
  for (std::size_t i = 0; i < text.size();) {
    // An escape needs two more units: in "%41" the test passes at index 0 since 2 < 3, while in
    // "%4" the "%" is copied as text.
    if (text[i] != L'%' || i + 2 >= text.size()) {
      Flush(pending, result);
      result.push_back(text[i]);
      ++i;
      continue;
    }
    // The first digit is converted in its own statement, so when both are bad the error names the
    // first.
    const unsigned high = CharToHexDigit(text[i + 1]);
    const unsigned byte = high * 16 + CharToHexDigit(text[i + 2]);
    if (byte >= 0x80) {
      // "%C3%A9" collects the bytes C3 and A9, which decode together to the single character
      // U+00E9.
      pending.push_back(static_cast<char>(byte));
    } else {
      Flush(pending, result);
      result.push_back(static_cast<wchar_t>(byte));
    }
    i += 3;
  }
  Flush(pending, result);
  return result;
}

}  // namespace Common
