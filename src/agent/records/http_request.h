#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "agent/errors/tlv_error.h"

namespace Tlv {

// Asked after a failed attempt whether to keep trying: the failure (the
// library's record), milliseconds since the first attempt, the user data.
using RetryCallback = bool (*)(const tlv_error_t* error, std::uint32_t elapsedMs, void* userData);

// How long and whether a failed exchange is tried again. A time limit of 0
// means not set (the client's or the library default applies).
struct RetryPolicy {
  std::uint32_t timeLimitMs = 0;
  RetryCallback callback = nullptr;
  void* userData = nullptr;
};

inline constexpr RetryPolicy kDefaultRetryPolicy{15000, nullptr, nullptr};

}  // namespace Tlv

// One HTTP exchange of the library.
struct tlv_http_request_t {
  std::string method;                // sent unchanged
  std::string path;                  // joined to the base address
  std::vector<std::string> headers;  // complete "Name: value" lines, in order
  std::string body;                  // may hold zero bytes
  std::string userName;              // not empty: HTTP Basic with password
  std::string password;              // never logged
  Tlv::RetryPolicy retryPolicy;
  bool useWindowsAuthentication = false;
};

struct tlv_http_response_t {
  std::int32_t status = 0;
  std::string body;
  std::vector<std::string> headers;  // received lines, each "Name: value"
};

namespace Tlv {

using HeaderCallback = void (*)(const char* name, const char* value, void* userData);
using BodyCallback = void (*)(const char* bytes, std::size_t count, void* userData);

// A new request with method, path and (length not 0) the body bytes; the
// request is stored in `out` before the body is copied. A copy that fails
// with std::runtime_error answers code 6 (logged); none otherwise.
tlv_error_t* CreateHttpRequest(const char* method, const char* path, const void* body, std::size_t length,
                               tlv_http_request_t** out);
void FreeHttpRequest(tlv_http_request_t* request);
// Appends name + ": " + value, unchanged.
void AddHeader(tlv_http_request_t& request, const std::string& name, const std::string& value);
// Each line with a ":" at p and p + 2 < its length: (before p, from p + 2).
void ForEachHeader(const tlv_http_response_t& response, HeaderCallback callback, void* userData);
// The whole body in one call, also when empty.
void ReadBody(const tlv_http_response_t& response, BodyCallback callback, void* userData);
void FreeHttpResponse(tlv_http_response_t* response);

// True when no line begins exactly (case-sensitively) with the name and ":".
bool LacksAuthorizationHeader(const tlv_http_request_t& request);
bool LacksExpectHeader(const tlv_http_request_t& request);

}  // namespace Tlv
