/*
 * Creates, fills and frees the request record, and walks the headers and body of a response
 * through caller-supplied callbacks. Headers are kept as whole text lines, so lookups compare line
 * beginnings and splitting happens on reading.
 */
#include "agent/records/http_request.h"

#include <memory>
#include <stdexcept>

#include "agent/errors/tlv_log.h"

namespace Tlv {
namespace {

// The colon is part of the prefix, so a longer name with the same beginning does not match.
const std::string kAuthorizationPrefix = "Authorization:";
const std::string kExpectPrefix = "Expect:";

bool LacksPrefix(const tlv_http_request_t& request, const std::string& prefix) {
  for (const std::string& line : request.headers) {
    if (line.compare(0, prefix.size(), prefix) == 0) return false;
  }
  return true;
}

}  // namespace

tlv_error_t* CreateHttpRequest(const char* method, const char* path, const void* body, std::size_t length,
                               tlv_http_request_t** out) {
  auto request = std::make_unique<tlv_http_request_t>();
  request->method = method;
  request->path = path;
  *out = request.release();
  try {
    // With length 0 the body pointer is not touched, so it may be null. The caller already owns
    // the request through out and must free it even when an error is returned.
    if (length != 0) (*out)->body.assign(static_cast<const char*>(body), length);
  } catch (const std::runtime_error& error) {
    TlvLog(kLogErr, std::string("unable to create a http request: ") + error.what());
    return NewError(kInvalidArgument, error.what());
  }
  return nullptr;
}

void FreeHttpRequest(tlv_http_request_t* request) { delete request; }

void AddHeader(tlv_http_request_t& request, const std::string& name, const std::string& value) {
  request.headers.push_back(name + ": " + value);
}

void ForEachHeader(const tlv_http_response_t& response, HeaderCallback callback, void* userData) {
  for (const std::string& line : response.headers) {
    const std::size_t colon = line.find(':');
    // Lines without a value are skipped: in "A: " the colon is at 1, and 1 + 2 reaches the length
    // 3.
    if (line.empty() || colon == std::string::npos || colon + 2 >= line.size()) continue;
    const std::string name = line.substr(0, colon);
    const std::string value = line.substr(colon + 2);
    // Both pointers end with this round of the loop, so a callback must copy what it keeps.
    callback(name.c_str(), value.c_str(), userData);
  }
}

void ReadBody(const tlv_http_response_t& response, BodyCallback callback, void* userData) {
  // The bytes still belong to the response and need not end in a zero at count; the callback must
  // go by the count.
  callback(response.body.data(), response.body.size(), userData);
}

void FreeHttpResponse(tlv_http_response_t* response) { delete response; }

bool LacksAuthorizationHeader(const tlv_http_request_t& request) {
  return LacksPrefix(request, kAuthorizationPrefix);
}

bool LacksExpectHeader(const tlv_http_request_t& request) { return LacksPrefix(request, kExpectPrefix); }

}  // namespace Tlv
