/*
 * Turns proxy text, as Windows settings or environment variables give it, into separate fields.
 * ParseProxyUrl first lets SelectProxyFromList pick one entry, then strips the scheme, a closing
 * slash and the credentials before it splits host and port. A single URL without semicolons or
 * equals signs passes through the list step unchanged, so both kinds of source can share this
 * path.
 */
#include "core/strings/text_conversion.h"
#include "net/proxy/http_proxy.h"
#include "net/socket/port_number.h"

namespace Network {

// An https entry wins at once wherever it stands, then the last http entry, then an entry without
// a scheme. "ftp=a:1;http=b:2;c:3" gives "b:2": the ftp entry matches no branch and c:3 is only
// the fallback.
std::string SelectProxyFromList(const std::wstring& list) {
  std::string text;
  Common::WideToUtf8(text, list.c_str());
  std::string fallback;
  std::string http;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    const std::string entry = text.substr(start, end - start);
    if (entry.find('=') == std::string::npos) {
      fallback = entry;
    } else if (entry.starts_with("https=")) {
      return entry.substr(6);
    } else if (entry.starts_with("http=")) {
      http = entry.substr(5);
    }
    start = end + 1;
  }
  return http.empty() ? fallback : http;
}

void ParseProxyUrl(const std::wstring& text, std::string& host, std::uint16_t& port, std::string& login,
                   std::string& password) {
  std::string s = SelectProxyFromList(text);
  if (s.empty()) return;
  if (s.starts_with("http://")) {
    s.erase(0, 7);
  } else if (s.starts_with("https://")) {
    s.erase(0, 8);
  }
  if (!s.empty() && s.back() == '/') s.pop_back();
  std::string credentials;
  // The last @ ends the credentials, so a password may contain one: "u:p@x@h:1" splits into
  // "u:p@x" and "h:1".
  const std::size_t at = s.rfind('@');
  if (at != std::string::npos) {
    credentials = s.substr(0, at);
    s.erase(0, at + 1);
  }
  // No field has been written yet, so text with credentials but no host changes nothing.
  if (s.empty()) return;
  const std::size_t colon = s.rfind(':');
  const std::size_t bracket = s.rfind(']');
  // A colon inside IPv6 brackets is not a port separator. "[::1]" becomes the host whole and port
  // keeps its value, while "[::1]:8080" gives host "[::1]", brackets included, and port 8080.
  if (colon == std::string::npos || (bracket != std::string::npos && bracket >= colon)) {
    host = s;
  } else {
    host = s.substr(0, colon);
    // The leading digits, as strtol reads them; a number no port has reads
    // as 0 (an incomplete proxy) rather than as its low 16 bits.
    const std::string rest = s.substr(colon + 1);
    const std::string digits = rest.substr(0, rest.find_first_not_of("0123456789"));
    port = ParsePortNumber(std::wstring(digits.begin(), digits.end())).value_or(0);
  }
  const std::size_t split = credentials.rfind(':');
  login = credentials.substr(0, split);
  if (split != std::string::npos) password = credentials.substr(split + 1);
}

std::string RemoveSpaces(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c != ' ') result += c;
  }
  return result;
}

}  // namespace Network
