#include "core/strings/text_conversion.h"

#include <cstdint>
#include <string>

#include "core/i18n/catalog.h"
#include "core/error/error.h"

namespace Common {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the input: up to `count` units or the first zero.
template <typename Char>
std::size_t BoundedLength(const Char* text, std::ptrdiff_t count) {
  using Traits = std::char_traits<Char>;
  if (count < 0) return Traits::length(text);
  const Char* zero = Traits::find(text, static_cast<std::size_t>(count), Char{});
  return zero ? static_cast<std::size_t>(zero - text) : static_cast<std::size_t>(count);
}

char* WriteUtf8(char* out, std::uint32_t cp) {
  if (cp < 0x80) {
    *out++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *out++ = static_cast<char>(0xC0 | (cp >> 6));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (cp >> 12));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (cp >> 18));
    *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

}  // namespace

bool Utf8ToWide(std::wstring& out, const char* text, std::ptrdiff_t count) {
  out.clear();
  if (text == nullptr) return true;
  const auto* in = reinterpret_cast<const unsigned char*>(text);
  const std::size_t n = BoundedLength(text, count);
  // Every byte gives at most one unit (a surrogate pair takes four bytes).
  out.resize(n);
  wchar_t* const begin = out.data();
  wchar_t* dst = begin;
  bool valid = true;
  std::size_t i = 0;
  while (i < n) {
    const unsigned char lead = in[i];
    if (lead < 0x80) {
      *dst++ = static_cast<wchar_t>(lead);
      ++i;
      continue;
    }
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    std::uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07, minimum = 0x10000;
    }
    bool complete = extra != 0 && extra < n - i;
    for (std::size_t k = 1; complete && k <= extra; ++k) complete = IsContinuation(in[i + k]);
    if (!complete) {
      // Lone continuation byte, truncated sequence or 0xF8..0xFF: replace
      // this byte only and resynchronise on the next one.
      *dst++ = kReplacement;
      valid = false;
      ++i;
      continue;
    }
    for (std::size_t k = 1; k <= extra; ++k) cp = (cp << 6) | (in[i + k] & 0x3F);
    i += extra + 1;
    if (cp < minimum) valid = false;  // over-long form: keep the value, flag it
    if (cp < 0x10000) {
      *dst++ = static_cast<wchar_t>(cp);
    } else if (cp <= 0x10FFFF) {
      *dst++ = static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
      *dst++ = static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *dst++ = kReplacement;
      valid = false;
    }
  }
  out.resize(static_cast<std::size_t>(dst - begin));
  return valid;
}

bool WideToUtf8(std::string& out, const wchar_t* text, std::ptrdiff_t count) {
  out.clear();
  if (text == nullptr) return true;
  const std::size_t n = BoundedLength(text, count);
  // At most four bytes per unit (a wide value beyond the BMP, see below).
  out.resize(n * 4);
  char* const begin = out.data();
  char* dst = begin;
  for (std::size_t i = 0; i < n; ++i) {
    auto unit = static_cast<std::uint32_t>(text[i]);
    if (unit < 0x80) {
      *dst++ = static_cast<char>(unit);
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < n) {
      const auto low = static_cast<std::uint32_t>(text[i + 1]);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        dst = WriteUtf8(dst, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    // wchar_t is wider than a UTF-16 unit here: a value beyond the BMP (for
    // example from a L"" literal) is taken as a code point, anything beyond
    // Unicode as U+FFFD.
    if (unit > 0x10FFFF) unit = kReplacement;
    dst = WriteUtf8(dst, unit);
  }
  out.resize(static_cast<std::size_t>(dst - begin));
  return true;
}

std::wstring Utf8ToWString(const char* text) {
  std::wstring out;
  Utf8ToWide(out, text, -1);
  return out;
}

std::wstring Utf8ToWString(const std::string& text) {
  std::wstring out;
  Utf8ToWide(out, text.data(), static_cast<std::ptrdiff_t>(text.size()));
  return out;
}

std::string WideToNarrow(const std::wstring& text) { return WideToUtf8String(text); }

void AppendUtf8(std::string& out, char32_t codePoint) {
  char bytes[4];
  out.append(bytes, WriteUtf8(bytes, codePoint));
}

void AppendUtf16(std::wstring& out, char32_t codePoint) {
  if (codePoint > 0xFFFF) {
    codePoint -= 0x10000;
    out.push_back(static_cast<wchar_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF)));
  } else {
    out.push_back(static_cast<wchar_t>(codePoint));
  }
}

std::string WideToUtf8String(const wchar_t* text) {
  std::string out;
  WideToUtf8(out, text, -1);
  return out;
}

std::string WideToUtf8String(const std::wstring& text) {
  std::string out;
  WideToUtf8(out, text.data(), static_cast<std::ptrdiff_t>(text.size()));
  return out;
}

wchar_t* AsciiToWideArray(const char* text, std::size_t length) {
  if (text == nullptr) return nullptr;
  auto* out = new wchar_t[length + 1];
  for (std::size_t i = 0; i < length; ++i) {
    out[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
  }
  out[length] = 0;
  return out;
}

char* WideToAsciiArray(const wchar_t* text, std::size_t length) {
  if (text == nullptr) return nullptr;
  auto* out = new char[length + 1];
  for (std::size_t i = 0; i < length; ++i) {
    out[i] = static_cast<char>(static_cast<std::uint32_t>(text[i]) & 0xFF);
  }
  out[length] = 0;
  return out;
}

}  // namespace Common

namespace Core {

std::wstring ConvertFromUtf8(const std::string& text) {
  std::wstring out;
  if (!Common::Utf8ToWide(out, text.data(), static_cast<std::ptrdiff_t>(text.size()))) {
    throw Common::Error(COMMON_ERROR_LOCATION, 0x00E60004,
                        Common::GetLocalizedString(Common::Msg::Utf8ToUtf16ConversionFailed));
  }
  return out;
}

std::string ConvertToUtf8(const std::wstring& text) {
  std::string out;
  Common::WideToUtf8(out, text.c_str(), -1);
  return out;
}

}  // namespace Core
