/*
 * Rewrites URLs and header text for the log, replacing secret values and leaving the rest
 * readable. Header text is cut into lines; each is treated as a header, as a request line whose
 * URL goes through MaskUrl, or as plain text. MaskUrl in turn hides the user information and
 * passes the query on to be masked pair by pair. The two name tests decide what counts as secret.
 */
#include "net/http/secret_mask.h"

#include <array>

#include "logging/record/log.h"
#include "platform/system/ascii_text.h"

namespace Http {
namespace {

// "token=abc&x=1" becomes "token=*****&x=1". A piece without '=' has no value to hide and is
// copied as it stands.
std::string MaskQuery(std::string_view query) {
  std::string out;
  std::size_t start = 0;
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    const std::string_view pair = query.substr(start, end - start);
    const std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos && IsSecretQueryName(pair.substr(0, equals))) {
      out.append(pair.substr(0, equals + 1)).append(Logging::kHiddenValue);
    } else {
      out.append(pair);
    }
    if (end == query.size()) break;
    out += '&';
    start = end + 1;
  }
  return out;
}

std::string MaskLine(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon != std::string_view::npos && line.find(' ') > colon &&
      IsSecretHeaderName(line.substr(0, colon))) {
    std::string out(line.substr(0, colon + 1));
    out += ' ';
    out += Logging::kHiddenValue;
    return out;
  }
  // A request line: METHOD URL HTTP/x.
  const std::size_t first = line.find(' ');
  const std::size_t last = line.rfind(' ');
  // The first and last spaces bound the URL, so spaces inside it do not cut it short. Two separate
  // spaces are required.
  if (first != std::string_view::npos && last > first && line.substr(last + 1).starts_with("HTTP/")) {
    std::string out(line.substr(0, first + 1));
    out += MaskUrl(line.substr(first + 1, last - first - 1));
    out += line.substr(last);
    return out;
  }
  return std::string(line);
}

}  // namespace

bool IsSecretHeaderName(std::string_view name) noexcept {
  static constexpr std::array<std::string_view, 4> kNames = {"authorization", "proxy-authorization", "cookie",
                                                             "set-cookie"};
  for (std::string_view secret : kNames) {
    if (Platform::EqualAsciiNoCase(name, secret)) return true;
  }
  return false;
}

// Matches parts of a name, not whole names: "access_token" and "API_Key" count as secret, and so
// does "postcode", because it contains "code".
bool IsSecretQueryName(std::string_view name) noexcept {
  static constexpr std::array<std::string_view, 11> kParts = {
      "token", "password", "passwd", "pwd", "secret", "key", "auth", "signature", "credential", "code",
      "assertion"};
  const std::string lower = Platform::LowerAscii(name);
  for (std::string_view part : kParts) {
    if (lower.find(part) != std::string::npos) return true;
  }
  return false;
}

std::string MaskUrl(std::string_view url) {
  std::string out;
  const std::size_t scheme = url.find("://");
  std::size_t hostStart = 0;
  if (scheme != std::string_view::npos) {
    hostStart = scheme + 3;
    const std::size_t authorityEnd = url.find_first_of("/?#", hostStart);
    const std::string_view authority = url.substr(hostStart, authorityEnd - hostStart);
    // The last '@' ends the user information, so a password that itself holds '@' is hidden whole.
    const std::size_t at = authority.rfind('@');
    out.append(url.substr(0, hostStart));
    if (at != std::string_view::npos) {
      out.append(Logging::kHiddenValue).append("@");
      hostStart += at + 1;
    }
  }
  const std::size_t question = url.find('?', hostStart);
  if (question == std::string_view::npos) return out.append(url.substr(hostStart));
  const std::size_t hash = url.find('#', question);
  out.append(url.substr(hostStart, question + 1 - hostStart));
  out += MaskQuery(url.substr(question + 1, hash == std::string_view::npos ? std::string_view::npos
                                                                          : hash - question - 1));
  if (hash != std::string_view::npos) out.append(url.substr(hash));
  return out;
}

std::string MaskHeaderText(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    const std::size_t lineEnd = end == std::string_view::npos ? text.size() : end;
    out += MaskLine(text.substr(start, lineEnd - start));
    // Line ends are copied unchanged, so CR LF pairs and blank lines keep their form.
    std::size_t next = lineEnd;
    while (next < text.size() && (text[next] == '\r' || text[next] == '\n')) out += text[next++];
    start = next;
  }
  return out;
}

}  // namespace Http
