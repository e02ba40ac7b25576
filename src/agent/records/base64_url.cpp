/*
 * Wraps the shared Base64 routines for the URL alphabet: both directions allocate room for the
 * longest possible result, convert into it and cut it to the length actually written.
 */
#include "agent/records/base64_url.h"

#include <cstdint>
#include <stdexcept>

#include "core/strings/base64.h"

namespace Tlv {

std::string DecodeBase64Url(const std::string& text) {
  for (const char c : text) {
    // The shared decoder skips white space; a token holds none.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') throw std::runtime_error("Invalid input");
  }
  // Enough for an incomplete last group: 7 characters get (7 / 4 + 1) * 3 = 6 bytes and decode to
  // 5.
  std::string bytes((text.size() / 4 + 1) * 3, '\0');
  auto* first = reinterpret_cast<std::uint8_t*>(bytes.data());
  const std::uint8_t* end =
      Common::Base64Decode(first, text.data(), text.data() + text.size(), Common::kBase64UrlDecodeTable.data(), false);
  if (end == nullptr) throw std::runtime_error("Invalid input");
  bytes.resize(static_cast<std::size_t>(end - first));
  return bytes;
}

std::string EncodeBase64Url(const std::string& bytes) {
  // Sized as if padded: 4 bytes get (4 + 2) / 3 * 4 = 8 characters, of which the unpadded text
  // uses 6.
  std::string text((bytes.size() + 2) / 3 * 4, '\0');
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  char* end = Common::EncodeBase64(text.data(), data, data + bytes.size(), Common::kBase64UrlAlphabet, false);
  text.resize(static_cast<std::size_t>(end - text.data()));
  return text;
}

}  // namespace Tlv
