/*
 * Assembles a request URL in three steps: join address and path, settle the scheme, append the
 * query. Names and values are escaped separately, so a '&' or '=' inside one cannot be read as a
 * separator.
 */
#include "net/http/request_url.h"

#include "core/error/error.h"
#include "net/http/http_errors.h"

namespace Http::Curl {

std::string Escape(CURL* handle, const std::string& text) {
  // For an empty text the length is 0, which makes curl measure the string itself; it finds the
  // terminator at once and returns an empty text, not null.
  char* escaped = curl_easy_escape(handle, text.data(), static_cast<int>(text.size()));
  if (escaped == nullptr) {
    throw Common::Error(COMMON_ERROR_LOCATION, kEscapeError, L"Failed to escape url string");
  }
  std::string result(escaped);
  curl_free(escaped);
  return result;
}

std::string BuildRequestUrl(CURL* handle, const std::string& address, const std::string& path, bool secure,
                            const std::map<std::string, std::string>& query) {
  std::string url;
  // With either side empty there is nothing to separate, so no slash is added.
  if (address.empty() || path.empty()) {
    url = address + path;
  } else if (address.back() == '/' && path.front() == '/') {
    url = address + path.substr(1);
  } else if (address.back() == '/' || path.front() == '/') {
    url = address + path;
  } else {
    url = address + "/" + path;
  }
  constexpr std::string_view kHttps = "https://";
  constexpr std::string_view kHttp = "http://";
  if (secure && !url.starts_with(kHttps)) {
    if (url.starts_with(kHttp)) url.erase(0, kHttp.size());
    url.insert(0, kHttps);
  }
  bool first = true;
  for (const auto& [name, value] : query) {
    url += first ? '?' : '&';
    first = false;
    url += Escape(handle, name);
    url += '=';
    url += Escape(handle, value);
  }
  return url;
}

}  // namespace Http::Curl
