#pragma once
#include <curl/curl.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "net/http/curl/curl_handle.h"
#include "net/http/http_types.h"

namespace Http::Curl::CurlDetails {

// The request headers handed to curl.
struct CurlHeaders {
  curl_slist* list = nullptr;
  CurlHeaders() = default;
  CurlHeaders(const CurlHeaders&) = delete;
  CurlHeaders& operator=(const CurlHeaders&) = delete;
  ~CurlHeaders() { curl_slist_free_all(list); }
};

// The state of one request from preparation until it is finished.
struct RequestScope {
  explicit RequestScope(Handle requestHandle) : handle(std::move(requestHandle)) {}

  // What the handle uses besides the scope (the transport's share); declared
  // first so it outlives the handle's clean-up.
  std::shared_ptr<void> caches;
  Handle handle;
  std::vector<std::uint8_t> body;
  std::string user;
  std::string password;
  std::shared_ptr<CurlHeaders> headers;
  std::vector<char> errorBuffer = std::vector<char>(CURL_ERROR_SIZE, '\0');
  std::string url;
  std::int32_t port = 0;
  std::string address;
  std::string method;
  TransportResult result;
  CompletionCallback completion;
  // Set when a body is sent: the origin it may be sent to.
  std::string bodyOrigin;

  // The empty error for CURLE_OK, else 0x02470001 with its curl cause.
  Common::Error MakeError(CURLcode code) const;
};

// CURLOPT_HEADERFUNCTION and CURLOPT_WRITEFUNCTION over a TransportResult.
// The body grows with the bytes that come: an announced Content-Length is
// the sender's word and reserves nothing.
std::size_t HeaderCallback(char* data, std::size_t size, std::size_t count, void* result);
std::size_t WriteCallback(char* data, std::size_t size, std::size_t count, void* result);

// "scheme://host:port" of a URL, lower case; empty when it does not parse.
std::string UrlOrigin(const char* url);

// CURLOPT_PREREQFUNCTION of a request with a body: refuses to send it to
// another origin than the first (a redirect elsewhere ends the transfer).
int BodyOriginCheck(void* scope, char* primaryIp, char* localIp, int primaryPort, int localPort);

// Bodies larger than this end the transfer with a write error.
inline constexpr std::size_t kMaxBodySize = std::size_t{1} << 30;

}  // namespace Http::Curl::CurlDetails
