#include "core/strings/text_conversion.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "core/i18n/catalog.h"
#include "core/error/error.h"
#include "platform/machine/machine_text.h"

namespace Common {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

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
  const std::size_t n = BoundedLength(text, count);
  // Every byte gives at most one unit (a surrogate pair takes four bytes).
  out.resize(n);
  wchar_t* const begin = out.data();
  wchar_t* dst = begin;
  // The platform's decoder; what is stored for each form
  // is this converter's.
  const std::string_view input(text, n);
  bool valid = true;
  for (std::size_t i = 0; i < n;) {
    const Platform::Utf8Sequence sequence = Platform::DecodeUtf8Sequence(input, i);
    i += sequence.length;
    switch (sequence.form) {
      case Platform::Utf8Form::kValid:
        if (sequence.value < 0x10000) {
          *dst++ = static_cast<wchar_t>(sequence.value);
        } else {
          *dst++ = static_cast<wchar_t>(0xD800 + ((sequence.value - 0x10000) >> 10));
          *dst++ = static_cast<wchar_t>(0xDC00 + (sequence.value & 0x3FF));
        }
        break;
      case Platform::Utf8Form::kOverLong:
        // Stored as its value (always one unit), but the text is not valid.
        *dst++ = static_cast<wchar_t>(sequence.value);
        valid = false;
        break;
      case Platform::Utf8Form::kBeyondUnicode:  // one U+FFFD for the four bytes
      case Platform::Utf8Form::kBroken:         // one U+FFFD for the byte; the next byte starts afresh
        *dst++ = kReplacement;
        valid = false;
        break;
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
