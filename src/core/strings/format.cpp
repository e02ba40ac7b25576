/*
 * Fills numbered placeholders such as "{0}" in a format text from a list of arguments, and turns
 * values of different types into those argument strings. The ToFormatArg overloads produce wide or
 * UTF-8 text depending on the output type, and one template does the replacing for both widths.
 */
#include "core/strings/format.h"

#include "core/error/error.h"
#include "core/strings/number_parsing.h"
#include "core/strings/text_conversion.h"
#include "core/strings/value_text.h"

namespace Common {
namespace {

// Expects digits only, which Substitute has checked; the overloads let the template pick the
// parser by its character type.
std::uint32_t ReadIndex(const std::wstring& digits) {
  std::uint32_t index = 0;
  WStrToULong(digits, index);
  return index;
}

std::uint32_t ReadIndex(const std::string& digits) {
  std::uint32_t index = 0;
  StrToULongN(digits.data(), digits.size(), index);
  return index;
}

template <typename Char>
std::basic_string<Char> Substitute(const std::basic_string<Char>& format,
                                   const std::vector<std::basic_string<Char>>& args) {
  using String = std::basic_string<Char>;
  auto isDigit = [](Char c) { return c >= '0' && c <= '9'; };
  // The result is built piece by piece: inserted text is never scanned again.
  String result;
  result.reserve(format.size());
  // Everything before copied is already in result; pos is where the search for the next brace goes
  // on.
  std::size_t copied = 0;
  std::size_t pos = 0;
  while ((pos = format.find(static_cast<Char>('{'), pos)) != String::npos) {
    const std::size_t first = pos + 1;
    if (first >= format.size() || !isDigit(format[first])) {
      // A brace without a digit is plain text. The search resumes right after it, so in "{{0}" the
      // second brace still starts a placeholder.
      pos = first;
      continue;
    }
    std::size_t end = first;
    while (end < format.size() && isDigit(format[end])) ++end;
    if (end >= format.size() || format[end] != '}') {
      pos = end;
      continue;
    }
    const std::uint32_t index = ReadIndex(format.substr(first, end - first));
    // An index without an argument ends the replacing, and the rest is copied as it stands: with
    // the single argument "x", "{0} {5} {0}" becomes "x {5} {0}".
    if (index >= args.size()) break;
    result.append(format, copied, pos - copied);
    result += args[index];
    // Both move past the closing brace. For "a{0}b" with the argument "{1}", pos goes from 1 to 4
    // and the result is "a{1}b", with the inserted braces left alone.
    pos = copied = end + 1;
  }
  // Copies the tail, or the whole format when nothing was replaced; copied may equal the size,
  // which appends nothing.
  result.append(format, copied);
  return result;
}

}  // namespace

std::wstring SubstitutePlaceholders(const std::wstring& format, const std::vector<std::wstring>& args) {
  return Substitute(format, args);
}

std::string SubstitutePlaceholdersA(const std::string& format, const std::vector<std::string>& args) {
  return Substitute(format, args);
}

void ToFormatArg(std::wstring& out, const std::wstring& value) { out = value; }
// The pointer overloads are needed: without them a character pointer would convert to bool in
// preference to a string object.
void ToFormatArg(std::wstring& out, const wchar_t* value) { out = WStringFromNullable(value); }
void ToFormatArg(std::wstring& out, const std::string& value) { out = Utf8ToWString(value); }
void ToFormatArg(std::wstring& out, const char* value) { out = Utf8ToWString(value); }
void ToFormatArg(std::wstring& out, bool value) { out = ToWString(value); }
void ToFormatArg(std::wstring& out, long long value) { out = ToWString(value); }
void ToFormatArg(std::wstring& out, unsigned long long value) { out = ToWString(value); }
void ToFormatArg(std::wstring& out, const Error& value) { out = Error::GetFullText(value); }

// For narrow output, wide text is converted to UTF-8, while narrow text is passed on unchanged and
// so has to be UTF-8 already.
void ToFormatArg(std::string& out, const std::wstring& value) { out = WideToUtf8String(value); }
void ToFormatArg(std::string& out, const wchar_t* value) { out = WideToUtf8String(value); }
void ToFormatArg(std::string& out, const std::string& value) { out = value; }
void ToFormatArg(std::string& out, const char* value) { out = StringFromNullable(value); }
void ToFormatArg(std::string& out, bool value) { out = BoolToString(value); }
void ToFormatArg(std::string& out, long long value) { out = ToString(value); }
void ToFormatArg(std::string& out, unsigned long long value) { out = ToString(value); }
void ToFormatArg(std::string& out, const Error& value) { out = Error::GetFullTextUtf8(value); }

}  // namespace Common
