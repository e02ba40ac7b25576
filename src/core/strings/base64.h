#pragma once

// Base64 (RFC 4648) encoding and decoding.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Common {

inline constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The URL- and file-name-safe alphabet.
inline constexpr char kBase64UrlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

namespace detail {
constexpr std::array<signed char, 128> MakeBase64DecodeTable(const char* alphabet) {
  std::array<signed char, 128> table{};
  for (auto& entry : table) entry = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
  return table;
}
}  // namespace detail

// Value of each ASCII character in the standard and the URL-safe alphabet,
// -1 outside it (pass its data() to the decoders).
inline constexpr std::array<signed char, 128> kBase64DecodeTable = detail::MakeBase64DecodeTable(kBase64Alphabet);
inline constexpr std::array<signed char, 128> kBase64UrlDecodeTable =
    detail::MakeBase64DecodeTable(kBase64UrlAlphabet);

// Encodes [first, last) with the 64-character alphabet: 4 characters per 3
// bytes, a final byte or pair gives 2 or 3 characters, followed by "==" or
// "=" when `pad` is set. Writes no terminator; the output needs 4 characters
// per started group of 3 bytes. Returns the end of the output.
char* EncodeBase64(char* out, const std::uint8_t* first, const std::uint8_t* last, const char* alphabet, bool pad);

// The standard, padded encoding.
std::string EncodeBase64(const void* data, std::size_t size);

// Decodes [first, last) with a 128-entry table (value or -1). TAB, LF, CR and
// blanks are skipped anywhere; "=" ends the data after 2 or 3 characters of a
// group (strict: 2 characters need "=="); only white space may follow the
// padding. Without padding an incomplete group fails in strict mode, else 2
// or 3 characters give 1 or 2 bytes. The output needs 3 bytes per started
// group of 4 characters. Returns the end of the output, or null on failure.
std::uint8_t* Base64Decode(std::uint8_t* out, const char* first, const char* last, const signed char* table,
                           bool strict);

// Strict decoding of standard base64; false on malformed text.
bool DecodeBase64(std::string_view text, std::vector<std::uint8_t>& bytes);
bool DecodeBase64(std::wstring_view text, std::vector<std::uint8_t>& bytes);

}  // namespace Common

// Base64Decode over UTF-16 units; a unit above 127 fails.
std::uint8_t* Base64DecodeWide(std::uint8_t* out, const wchar_t* first, const wchar_t* last,
                               const signed char* table, bool strict);
