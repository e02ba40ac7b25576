/*
 * Builds and tidies server addresses by plain text operations, without checking that a host is
 * well formed or can be reached.
 */
#include "installer/operations/resolution/server_address.h"

#include "core/strings/text_conversion.h"

namespace OrvaInstaller {

namespace {

constexpr char kSchemeSeparator[] = "://";

}  // namespace

std::string GetDefaultRegistrationAddress() { return "https://cloud.tarnwell.example"; }

std::wstring FormatHostAndPort(const Network::HttpProxy& proxy) {
  std::wstring host = Common::Utf8ToWString(proxy.host);
  // Host "::1" with port 3128 becomes "[::1]:3128"; a host that already starts with a bracket is
  // not wrapped twice.
  if (host.find(L':') != std::wstring::npos && !host.starts_with(L'[')) host = L'[' + host + L']';
  return host + L':' + std::to_wstring(proxy.port);
}

std::string NormalizeServerAddress(const std::string& address, bool secure) {
  const std::size_t last = address.find_last_not_of("/\\");
  std::string result = last == std::string::npos ? std::string() : address.substr(0, last + 1);
  if (!result.empty() && result.find(kSchemeSeparator) == std::string::npos) {
    result.insert(0, secure ? "https://" : "http://");
  }
  return result;
}

}  // namespace OrvaInstaller
