/*
 * Splits, trims, searches, formats and case-maps strings. The narrow and wide forms of splitting
 * and trimming share a template. Both case functions go through MapCase, which depends on one
 * locale object created at first use and kept for the life of the process; the other helpers here
 * hold no state of their own.
 */
#include "core/strings/string_utils.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cwctype>
#include <locale.h>

#include "core/strings/text_conversion.h"

namespace Common {
namespace {

template <typename Char>
std::vector<std::basic_string<Char>> SplitImpl(const std::basic_string<Char>& text, Char separator) {
  std::vector<std::basic_string<Char>> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    if (end == std::basic_string<Char>::npos) {
      // A separator at the very end leaves start equal to the size, where substr is still valid
      // and yields the last empty part: "a," gives "a" and "".
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

template <typename Char>
bool IsTrimSpace(Char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <typename Char>
std::basic_string<Char> TrimImpl(const std::basic_string<Char>& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsTrimSpace(text[begin])) ++begin;
  while (end > begin && IsTrimSpace(text[end - 1])) --end;
  // For text that is all white space, begin has met end and the result is empty.
  return text.substr(begin, end - begin);
}

// Unicode case tables come with the C.UTF-8 locale; the process locale is
// left alone so other code keeps the "C" behaviour it expects.
locale_t CaseLocale() {
  // Initialised once and never freed. A failed newlocale is remembered as well, so MapCase then
  // returns false for every later non-empty text.
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

bool MapCase(std::wstring& text, bool upper) {
  if (text.empty()) return true;
  const locale_t locale = CaseLocale();
  if (locale == static_cast<locale_t>(0)) return false;
  for (wchar_t& unit : text) {
    // A surrogate is half of a code point and has no case of its own.
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    const auto c = static_cast<wint_t>(unit);
    const wint_t mapped = upper ? towupper_l(c, locale) : towlower_l(c, locale);
    // A mapping that would leave the BMP cannot be stored in one unit.
    if (mapped <= 0xFFFF) unit = static_cast<wchar_t>(mapped);
  }
  return true;
}

}  // namespace

std::vector<std::string> Split(const std::string& text, char separator) { return SplitImpl(text, separator); }

std::vector<std::wstring> SplitString(const std::wstring& text, wchar_t separator) {
  return SplitImpl(text, separator);
}

std::string ReplaceAll(const std::string& subject, const std::string& search, const std::string& replacement) {
  // An empty search would match at start without moving it forward, and the loop would never end.
  if (search.empty()) return subject;
  // Building a new string keeps this linear; searching the rest of the
  // subject is the same as searching right after each inserted replacement.
  std::string result;
  result.reserve(subject.size());
  std::size_t start = 0;
  std::size_t pos;
  while ((pos = subject.find(search, start)) != std::string::npos) {
    result.append(subject, start, pos - start);
    result += replacement;
    // Continues behind the whole match, so matches don't overlap: replacing "aa" by "b" in "aaa"
    // gives "ba".
    start = pos + search.size();
  }
  result.append(subject, start);
  return result;
}

int SafeSnprintf(char* buffer, std::size_t capacity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // With capacity 0 this only measures, and buffer may be null. With capacity 4, "hello" is stored
  // as "hel" and 5 is returned; a negative result reports a formatting error.
  const int length = std::vsnprintf(capacity ? buffer : nullptr, capacity, format, args);
  va_end(args);
  if (capacity) buffer[capacity - 1] = '\0';
  return length;
}

std::wstring Trim(const std::wstring& text) { return TrimImpl(text); }
std::string TrimA(const std::string& text) { return TrimImpl(text); }

bool ToLower(std::wstring& text) { return MapCase(text, false); }
bool ToUpper(std::wstring& text) { return MapCase(text, true); }

std::wstring CharToWString(char c) {
  std::wstring out;
  // The decoder stops at a zero byte even within the count, so '\0' gives an empty string.
  Utf8ToWide(out, &c, 1);
  return out;
}

}  // namespace Common
