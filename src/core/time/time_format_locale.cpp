/*
 * Fetches locale strings and renders dates and times by a pattern, all through ReadTwice, which
 * asks the system for the size, then for the text. A failure in either call leaves the output
 * empty.
 */
#include "core/time/time_format_locale.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace Common {
namespace {

// The text up to its first NUL and the count of the second call.
int ReadTwice(const std::function<int(wchar_t*, int)>& call, std::wstring& out) {
  out.clear();
  const int size = call(nullptr, 0);
  if (size <= 0) return 0;
  std::vector<wchar_t> buffer(static_cast<std::size_t>(size), L'\0');
  const int count = call(buffer.data(), size);
  if (count <= 0) return 0;
  // The search stops at the smaller of count and size, so it stays inside the buffer. The count
  // returned can exceed the text's length: count 11 with a NUL at index 10 gives 10 characters and
  // returns 11.
  out.assign(buffer.data(), std::find(buffer.data(), buffer.data() + std::min(count, size), L'\0'));
  return count;
}

using Renderer = int (*)(Platform::LCID, std::uint32_t, const Platform::SystemTime*, const wchar_t*, wchar_t*,
                         int) noexcept;

int RenderTwice(Renderer render, Platform::LCID locale, const Platform::SystemTime& time,
                const std::wstring& pattern, std::wstring& out) {
  return ReadTwice([&](wchar_t* data, int size) { return render(locale, 0, &time, pattern.c_str(), data, size); },
                   out);
}

}  // namespace

std::wstring GetLocaleText(Platform::LCID locale, Platform::LCTYPE type) {
  std::wstring text;
  // The count is dropped, so a failed lookup and an empty setting look the same to the caller.
  ReadTwice([&](wchar_t* data, int size) { return Platform::GetLocaleInfo(locale, type, data, size); }, text);
  return text;
}

int FormatDateText(Platform::LCID locale, const Platform::SystemTime& time, const std::wstring& pattern,
                   std::wstring& out) {
  return RenderTwice(&Platform::GetDateFormat, locale, time, pattern, out);
}

int FormatTimeText(Platform::LCID locale, const Platform::SystemTime& time, const std::wstring& pattern,
                   std::wstring& out) {
  return RenderTwice(&Platform::GetTimeFormat, locale, time, pattern, out);
}

}  // namespace Common
