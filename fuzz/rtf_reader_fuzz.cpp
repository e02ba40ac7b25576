// Reads outside bytes as the RTF streamed into a rich edit control; the
// document must stay within the character limit and its tables bounded.

#include "platform/linux/window/controls/rtf_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kLimit = 4096;
  auto result = Platform::RichText::ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size), kLimit);
  if (result.document.paragraphs.empty()) std::abort();
  if (result.document.PlainText().size() > kLimit) std::abort();
  if (result.document.colours.size() > 1024 || result.document.fonts.size() > 1024) std::abort();
  return 0;
}
