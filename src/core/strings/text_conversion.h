#pragma once

// Conversions between narrow UTF-8 text (std::string) and wide text
// (std::wstring holding UTF-16 code units, one unit per wchar_t).

#include <cstddef>
#include <string>

namespace Common {

// Decodes UTF-8 into `out` (replacing its contents). The input ends after
// `count` bytes or at the first zero byte, whichever comes first (-1: only at
// the zero byte). Returns false when any sequence was invalid; `out` then
// still holds the whole text, invalid sequences replaced by U+FFFD.
bool Utf8ToWide(std::wstring& out, const char* text, std::ptrdiff_t count = -1);

// Encodes UTF-16 as UTF-8 into `out` (replacing its contents). The input ends
// after `count` units or at the first zero unit (-1: only at the zero unit).
// Never fails: lone surrogates are written as three bytes. Always true.
bool WideToUtf8(std::string& out, const wchar_t* text, std::ptrdiff_t count = -1);

// Lenient decoding for message arguments and names: invalid sequences become
// U+FFFD; null gives an empty string.
std::wstring Utf8ToWString(const char* text);
std::wstring Utf8ToWString(const std::string& text);

// UTF-8 encoding of the text.
std::string WideToNarrow(const std::wstring& text);

// UTF-8 encoding; null gives an empty string.
std::string WideToUtf8String(const wchar_t* text);
std::string WideToUtf8String(const std::wstring& text);

// Appends one code point (up to 0x10FFFF) as 1 to 4 bytes of UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);
// Appends one code point (up to 0x10FFFF) as one UTF-16 unit or a surrogate pair.
void AppendUtf16(std::wstring& out, char32_t codePoint);

// Byte-for-unit widening without UTF-8 decoding: a new zero-terminated array
// of `length` units (free with delete[]); null gives null.
wchar_t* AsciiToWideArray(const char* text, std::size_t length);

// Low byte of each of the first `length` units: a new zero-terminated array
// (free with delete[]); null gives null.
char* WideToAsciiArray(const wchar_t* text, std::size_t length);

}  // namespace Common

namespace Core {

// Strict decoding of the whole string: throws Common::Error 0x00E60004 on
// invalid UTF-8.
std::wstring ConvertFromUtf8(const std::string& text);

// UTF-8 encoding of the text up to its first zero unit.
std::string ConvertToUtf8(const std::wstring& text);

}  // namespace Core
