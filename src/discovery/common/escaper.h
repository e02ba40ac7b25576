#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "discovery/common/data_enumerator.h"

// Makes a text safe as one component of a compound text (an escape
// character before every special character) and takes compound texts apart
// at separators that are not escaped. Positions are character indexes;
// "none" is std::wstring::npos.
namespace DedIzeriz {

inline constexpr std::uint32_t kUnexpectedEndOfEscapedString = 0x15D0518;
inline constexpr std::uint32_t kUnbalancedEscapeSymbol = 0x15D0519;

class Escaper {
 public:
  // The range is [start, start + count) clipped to the text.
  virtual std::wstring Escape(const std::wstring& text, std::size_t start = 0,
                              std::size_t count = std::wstring::npos) const = 0;
  // Raises 0x15D0518 for an escape character at the end of the range and
  // 0x15D0519 for one followed by a character that is not special.
  virtual std::wstring Unescape(const std::wstring& text, std::size_t start = 0,
                                std::size_t count = std::wstring::npos) const = 0;
  // The unescaped parts between unescaped separators; an empty text has none.
  virtual std::unique_ptr<DataEnumerator<std::wstring>> Split(const std::wstring& text, wchar_t separator) const = 0;
  // The first unescaped c; head receives the unescaped text before it (all of it when none).
  virtual std::size_t FindUnescaped(const std::wstring& text, wchar_t c, std::wstring* head = nullptr) const = 0;
  // The last unescaped c; tail receives the unescaped text after it (all of it when none).
  virtual std::size_t FindLastUnescaped(const std::wstring& text, wchar_t c, std::wstring* tail = nullptr) const = 0;
  virtual ~Escaper() = default;
};

// No special characters: texts stay as they are.
std::unique_ptr<Escaper> CreateStandardEscaper();
// Special characters: the separator and the escape character.
std::unique_ptr<Escaper> CreateStandardEscaper(wchar_t separator, wchar_t escape);

}  // namespace DedIzeriz
