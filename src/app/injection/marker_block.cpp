/*
 * Reads and writes the marker form. Parsing stops at the first end marker, so MakeMarkerBlock
 * refuses a text that contains one; a text that begins with the placeholder can be written but
 * reads back as none.
 */
#include "app/injection/marker_block.h"

namespace Injection {

std::optional<std::string> ParseMarkerBlock(std::string_view block) {
  if (block.substr(0, kStartMarker.size()) != kStartMarker) return std::nullopt;
  const std::string_view rest = block.substr(kStartMarker.size());
  const std::size_t end = rest.find(kEndMarker);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view text = rest.substr(0, end);
  if (text.substr(0, kPlaceholderText.size()) == kPlaceholderText) return std::nullopt;
  return std::string(text);
}

std::optional<std::string> MakeMarkerBlock(std::string_view text) {
  // The markers take 15 and 13 bytes, which leaves 4068 for the text.
  if (kStartMarker.size() + text.size() + kEndMarker.size() > kMarkerBlockSize ||
      text.find(kEndMarker) != std::string_view::npos) {
    return std::nullopt;
  }
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first test.
    if (c < 0x20 || c > 0x7E) return std::nullopt;
  }
  std::string block;
  block.reserve(kMarkerBlockSize);
  block.append(kStartMarker).append(text).append(kEndMarker);
  block.resize(kMarkerBlockSize, ' ');
  return block;
}

}  // namespace Injection
