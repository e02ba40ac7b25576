/*
 * Splits a service URL into host and port with libcurl's URL parser, and by plain text search when
 * the parser refuses it. A caller gets a result in both cases, never a parse error.
 */
#include "cloud/registration_check/service_address.h"

#include <curl/curl.h>

#include <charconv>
#include <memory>

namespace OrvaInstaller {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::string TakePart(CURLU* url, CURLUPart what) {
  char* part = nullptr;
  if (curl_url_get(url, what, &part, 0) != CURLUE_OK || part == nullptr) return {};
  // The part is allocated by libcurl, so it is copied first and then released with curl_free.
  std::string text(part);
  curl_free(part);
  return text;
}

ServiceAddress Fallback(const std::string& url, int defaultPort) {
  const std::size_t scheme = url.find("://");
  const std::size_t begin = scheme == std::string::npos ? 0 : scheme + 3;
  return {url.substr(begin, url.find('/', begin) - begin), defaultPort};
}

}  // namespace

ServiceAddress ParseServiceAddress(const std::string& url, int defaultPort) {
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed ||
      curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_DEFAULT_SCHEME | CURLU_NON_SUPPORT_SCHEME) !=
          CURLUE_OK) {
    return Fallback(url, defaultPort);
  }
  ServiceAddress address{TakePart(parsed.get(), CURLUPART_HOST), defaultPort};
  if (address.host.size() >= 2 && address.host.front() == '[' && address.host.back() == ']') {
    address.host = address.host.substr(1, address.host.size() - 2);
  }
  const std::string port = TakePart(parsed.get(), CURLUPART_PORT);
  int number = 0;
  if (!port.empty() && std::from_chars(port.data(), port.data() + port.size(), number).ec == std::errc()) {
    address.port = number;
  }
  return address;
}

}  // namespace OrvaInstaller
