#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Text helpers of the platform layer: UTF-8 <-> UTF-16 (wide text holds
// UTF-16 code units) and hexadecimal digits.
//
// DecodeUtf8Sequence is the program's one UTF-8 decoder: the machine text
// below and the core library's converter (Common::Utf8ToWide)
// both read with it and differ only in what they store for a faulty sequence.
namespace Platform {

// What one sequence of UTF-8 bytes is.
enum class Utf8Form {
  // A value up to 0x10FFFF in its shortest form; the surrogate values 0xD800
  // to 0xDFFF in three bytes included (lone surrogates are written so).
  kValid,
  // A whole sequence longer than its value needs (C0 AF for "/").
  kOverLong,
  // Four bytes whose value is 0x110000 or more.
  kBeyondUnicode,
  // One byte that starts no whole sequence: a continuation byte, 0xF8 to 0xFF,
  // or a lead byte whose continuation bytes are not all inside the text.
  kBroken,
};

struct Utf8Sequence {
  char32_t value = 0;       // the value the bytes give; U+FFFD for kBroken
  std::size_t length = 1;   // the bytes taken: the whole sequence, 1 for kBroken
  Utf8Form form = Utf8Form::kValid;
};

// The sequence that starts at text[at] (at < text.size()). Inline: it runs
// once a character in the converters of every layer.
inline Utf8Sequence DecodeUtf8Sequence(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1, Utf8Form::kValid};
  std::size_t extra = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, minimum = 0x10000;
  }
  const Utf8Sequence broken{0xFFFD, 1, Utf8Form::kBroken};
  if (extra == 0 || extra >= text.size() - at) return broken;
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto byte = static_cast<unsigned char>(text[at + k]);
    if ((byte & 0xC0) != 0x80) return broken;
    value = (value << 6) | (byte & 0x3F);
  }
  const Utf8Form form = value < minimum     ? Utf8Form::kOverLong
                        : value > 0x10FFFF ? Utf8Form::kBeyondUnicode
                                           : Utf8Form::kValid;
  return {value, extra + 1, form};
}

// Invalid UTF-8 becomes U+FFFD, one for each byte of a sequence that is not
// kValid; encoded surrogates are kept, so that Utf16UnitsToUtf8 and this
// give back each other's text.
std::wstring Utf8ToUtf16Units(std::string_view text);

// Lone surrogates are written as three bytes, as the core library does.
std::string Utf16UnitsToUtf8(std::wstring_view text);

// Two lower-case hexadecimal digits per byte.
std::string HexDigits(const unsigned char* data, std::size_t size);

}  // namespace Platform
