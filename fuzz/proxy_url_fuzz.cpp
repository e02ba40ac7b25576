// Parses outside text (UTF-8) as a Windows proxy list and a proxy URL, the
// forms the Internet settings and the environment give.

#include "net/proxy/http_proxy.h"
#include "platform/machine/machine_text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring text =
      Platform::Utf8ToUtf16Units(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)Network::SelectProxyFromList(text);
  std::string host = "kept";
  std::uint16_t port = 8080;
  std::string login;
  std::string password;
  Network::ParseProxyUrl(text, host, port, login, password);
  (void)Network::RemoveSpaces(host);
  return 0;
}
