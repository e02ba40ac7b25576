/*
 * Supplies the callbacks curl runs during a request and the helpers that interpret its outcome.
 * Header lines and body pieces gather in the TransportResult passed as the callback pointer, and
 * returning a count other than the offered length makes curl end the transfer. The origin check
 * works on the RequestScope instead and compares each target with the first one it stored there.
 * Exceptions are caught inside the callbacks, because they must not unwind through curl's C code.
 */
#include "net/http/request_scope.h"

#include "net/http/http_errors.h"
#include "net/http/secret_mask.h"
#include "platform/system/ascii_text.h"

namespace Http::Curl::CurlDetails {
namespace {

constexpr std::size_t kMaxHeaderBytes = 1 << 20;

bool IsStatusLine(const std::string& line) { return line.starts_with("HTTP/"); }

// Looks at the first character after the first space: "HTTP/1.1 100 Continue" is interim,
// "HTTP/1.1 200 OK" is not.
bool IsInterimStatus(const std::string& line) {
  const std::size_t space = line.find(' ');
  return space != std::string::npos && space + 1 < line.size() && line[space + 1] == '1';
}

// Counts what is stored at this moment, so headers dropped at a new status line no longer weigh on
// the limit.
std::size_t HeaderBytes(const TransportResult& result) {
  std::size_t total = result.statusLine.size();
  for (const auto& [name, value] : result.headers) total += name.size() + value.size();
  return total;
}

}  // namespace

Common::Error RequestScope::MakeError(CURLcode code) const {
  if (code == CURLE_OK) return Common::Error();
  // The buffer starts zero-filled, so it reads as an empty text when curl wrote no message.
  return MakeTransferError(COMMON_ERROR_LOCATION, method, MaskUrl(url), address, port, static_cast<int>(code),
                           errorBuffer.data());
}

std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* resultPointer) {
  const std::size_t length = size * count;
  auto& result = *static_cast<TransportResult*>(resultPointer);
  try {
    if (HeaderBytes(result) + length > kMaxHeaderBytes) return 0;
    const std::string line(data, length);
    if (result.statusLine.empty() || IsStatusLine(line)) {
      // An interim 1xx answer is not the response's status line; a later
      // response (after a redirect) replaces the headers of the former.
      if (result.statusLine.empty() || IsInterimStatus(result.statusLine)) result.statusLine = line;
      result.headers.clear();
      return length;
    }
    const std::size_t colon = line.find(':');
    // The blank line that ends a header block has no colon; it is accepted but not stored.
    if (colon == std::string::npos) return length;
    const std::string name = line.substr(0, colon);
    std::size_t begin = colon + 1;
    while (begin < line.size() && line[begin] == ' ') ++begin;
    // Only the line end goes: blanks before it stay part of the value.
    std::size_t end = line.size();
    if (end > begin && line[end - 1] == '\n') --end;
    if (end > begin && line[end - 1] == '\r') --end;
    std::string value = line.substr(begin, end - begin);
    // Several cookies form one text; other repeated headers are joined as HTTP allows.
    const bool cookie = !Http::CaseInsensitiveLess()(name, "Set-Cookie") && !Http::CaseInsensitiveLess()("Set-Cookie", name);
    // Cookies "a=1" and "b=2" end up as "a=1;b=2;", while two Vary headers "A" and "B" become "A,
    // B".
    if (cookie) value += ';';
    auto [entry, added] = result.headers.try_emplace(name, value);
    if (!added) entry->second += cookie ? value : ", " + value;
  } catch (...) {
    return 0;
  }
  return length;
}

std::size_t WriteCallback(char* data, std::size_t size, std::size_t count, void* resultPointer) {
  const std::size_t length = size * count;
  auto& result = *static_cast<TransportResult*>(resultPointer);
  try {
    if (result.body.size() + length > kMaxBodySize) return 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
    result.body.insert(result.body.end(), bytes, bytes + length);
  } catch (...) {
    return 0;
  }
  return length;
}

std::string UrlOrigin(const char* url) {
  CURLU* parsed = curl_url();
  if (parsed == nullptr) return std::string();
  std::string origin;
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    origin = std::string(scheme) + "://" + host + ":" + port;
    origin = Platform::LowerAscii(origin);
  }
  // Parts that were not fetched are still null, which curl_free accepts, so this clean-up serves
  // the failure paths too.
  curl_free(scheme);
  curl_free(host);
  curl_free(port);
  curl_url_cleanup(parsed);
  return origin;
}

int BodyOriginCheck(void* scopePointer, char*, char*, int, int) {
  auto& scope = *static_cast<RequestScope*>(scopePointer);
  char* effective = nullptr;
  char* method = nullptr;
  curl_easy_getinfo(scope.handle.Get(), CURLINFO_EFFECTIVE_URL, &effective);
  curl_easy_getinfo(scope.handle.Get(), CURLINFO_EFFECTIVE_METHOD, &method);
  try {
    const std::string origin = UrlOrigin(effective != nullptr ? effective : "");
    // The first call stores the origin; later calls, such as those after a redirect, are measured
    // against it.
    if (scope.bodyOrigin.empty()) {
      scope.bodyOrigin = origin;
      return CURL_PREREQFUNC_OK;
    }
    const std::string verb = method != nullptr ? method : "";
    // A redirect that turned the request into GET or HEAD may go elsewhere; another method must
    // stay at the stored origin. An exception also leads to the abort below.
    if (verb == "GET" || verb == "HEAD" || origin == scope.bodyOrigin) return CURL_PREREQFUNC_OK;
  } catch (...) {
  }
  return CURL_PREREQFUNC_ABORT;
}

}  // namespace Http::Curl::CurlDetails
