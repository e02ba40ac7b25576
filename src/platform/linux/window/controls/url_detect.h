#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

// The web addresses a rich edit control marks as links when it detects URLs:
// words that start with a scheme (http://, https://, ftp://, file://,
// mailto:) or "www.", up to white space or an angle bracket, without the
// closing punctuation a sentence adds after them.
namespace Platform::RichText {

struct TextRange {
  std::size_t start = 0;
  std::size_t end = 0;  // one past the last character
  bool operator==(const TextRange&) const = default;
};

std::vector<TextRange> DetectUrls(std::wstring_view text);

}  // namespace Platform::RichText
