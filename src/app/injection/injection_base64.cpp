#include "app/injection/injection_base64.h"

#include "core/strings/base64.h"

namespace Injection {
namespace {

bool IsSkipped(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

}  // namespace

std::uint8_t* DecodeBase64(std::uint8_t* out, const char* first, const char* last) {
  // "=" only ends the data here, whatever the count of the group before it,
  // so the data before it is decoded as unpadded text.
  const char* end = first;
  while (end != last && *end != '=') ++end;
  if (end != last) {
    for (const char* p = end + 1; p != last; ++p) {
      if (!IsSkipped(*p)) return nullptr;
    }
  }
  return Common::Base64Decode(out, first, end, Common::kBase64UrlDecodeTable.data(), false);
}

std::string EncodeInjectedText(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& entry : entries) {
    if (!text.empty()) text += '~';
    std::string encoded((entry.size() + 2) / 3 * 4, '\0');
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(entry.data());
    const char* end = Common::EncodeBase64(encoded.data(), bytes, bytes + entry.size(), Common::kBase64UrlAlphabet, false);
    encoded.resize(static_cast<std::size_t>(end - encoded.data()));
    text += encoded;
  }
  return text;
}

}  // namespace Injection
