#pragma once
#include <cstdint>
#include <string>

// The HTTP proxy: from the product's own key, the user's Internet settings or
// the environment ("https_proxy", then "http_proxy").
namespace Network {

struct HttpProxy {
  std::string host;
  std::uint16_t port = 80;
  std::uint32_t reserved = 0;
  std::string login;
  std::string password;

  // Each fills the record and answers whether it now holds a host and a
  // non-zero port.
  bool ReadProductSettings();
  bool ReadInternetSettings();
  bool ReadEnvironment();
  bool ReadSystemSettings();
  // The product settings, when enabled and complete, win over the system ones;
  // the Internet settings win over the environment.
  bool Resolve();
  // Writes the product key, readable by the system and administrators only;
  // false when it cannot be written or protected.
  bool SaveProductSettings() const;
};

using ProxySettings = HttpProxy;

// Deletes the product key; true when it is gone (or was never there).
bool DeleteProductProxySettings();

// The HTTPS proxy of a Windows proxy list ("https=h:p;http=h:p;h:p").
std::string SelectProxyFromList(const std::wstring& list);
// Parses "[scheme://][login[:password]@]host[:port][/]" into the fields;
// fields the text does not give keep their values.
void ParseProxyUrl(const std::wstring& text, std::string& host, std::uint16_t& port, std::string& login,
                   std::string& password);
std::string RemoveSpaces(const std::string& text);

}  // namespace Network
