/*
 * Checks an address by cutting it into parts: the scheme, then the authority up to the first "/",
 * "?" or "#", then host and port. What follows the authority is checked only for blanks and
 * control characters.
 */
#include "app/injection/https_address.h"

#include <cctype>
#include <strings.h>

namespace Injection {
namespace {

constexpr std::string_view kScheme = "https://";

bool IsNameCharacter(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_'; }
bool IsBracketCharacter(unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; }

bool IsPort(std::string_view port) {
  // At most five digits keep the value under 100000, so it cannot overflow; leading zeros pass, as
  // in "00443".
  if (port.empty() || port.size() > 5) return false;
  unsigned value = 0;
  for (const char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value >= 1 && value <= 65535;
}

bool IsHost(std::string_view host) {
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    for (const char c : host.substr(1, host.size() - 2)) {
      if (!IsBracketCharacter(static_cast<unsigned char>(c))) return false;
    }
    return true;
  }
  if (host.empty() || host.front() == '.' || host.front() == '-') return false;
  for (const char c : host) {
    if (!IsNameCharacter(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

bool IsHttpsUrlWithHost(std::string_view address) {
  // The length test comes first so that the comparison stays within the view.
  if (address.size() <= kScheme.size() ||
      ::strncasecmp(address.data(), kScheme.data(), kScheme.size()) != 0) {
    return false;
  }
  for (const char c : address) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
  }
  const std::string_view rest = address.substr(kScheme.size());
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.find('@') != std::string_view::npos) return false;
  // A port follows the last ":" outside brackets.
  const std::size_t colon = authority.rfind(':');
  const std::size_t bracket = authority.rfind(']');
  // In "[::1]:8443" the last colon comes after the bracket, so 8443 is the port; in "[::1]" it
  // comes before, and the whole is the host. A colon with nothing after it is refused by IsPort.
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    return IsPort(authority.substr(colon + 1)) && IsHost(authority.substr(0, colon));
  }
  return IsHost(authority);
}

}  // namespace Injection
