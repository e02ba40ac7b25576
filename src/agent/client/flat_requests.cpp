/*
 * Flat functions for building requests and reading responses, plus the bridge from error records
 * back to C++ exceptions. The functions check their pointers and pass the work to helpers in Tlv,
 * answering nullptr on success. ThrowIfError goes the other way: it consumes a record and throws
 * an Error holding copies of its fields.
 */
#include "agent/client/tlv_flat.h"

namespace {

tlv_error_t* NullArgument() { return Tlv::NewError(Tlv::kNullArgument); }

}  // namespace

tlv_error_t* tlv_http_request_create(const char* method, const char* url, const void* body, std::size_t length,
                                     tlv_http_request_t** request) {
  if (method == nullptr || url == nullptr || request == nullptr) return NullArgument();
  // A null body is accepted only with length 0, meaning no body. Null with length 5 is refused,
  // since five bytes would have to be read from nowhere.
  if (body == nullptr && length != 0) return NullArgument();
  return Tlv::CreateHttpRequest(method, url, body, length, request);
}

tlv_error_t* tlv_http_request_free(tlv_http_request_t* request) {
  if (request == nullptr) return NullArgument();
  Tlv::FreeHttpRequest(request);
  return nullptr;
}

tlv_error_t* tlv_http_request_add_header(tlv_http_request_t* request, const char* name, const char* value) {
  if (request == nullptr || name == nullptr || value == nullptr) return NullArgument();
  Tlv::AddHeader(*request, name, value);
  return nullptr;
}

tlv_error_t* tlv_http_response_get_status(const tlv_http_response_t* response, std::int32_t* status) {
  if (response == nullptr || status == nullptr) return NullArgument();
  *status = response->status;
  return nullptr;
}

tlv_error_t* tlv_http_response_for_each_header(const tlv_http_response_t* response, tlv_header_callback_t callback,
                                               void* userData) {
  if (response == nullptr || callback == nullptr) return NullArgument();
  Tlv::ForEachHeader(*response, callback, userData);
  return nullptr;
}

tlv_error_t* tlv_http_response_read_body(const tlv_http_response_t* response, tlv_body_callback_t callback,
                                         void* userData) {
  if (response == nullptr || callback == nullptr) return NullArgument();
  Tlv::ReadBody(*response, callback, userData);
  return nullptr;
}

tlv_error_t* tlv_http_response_free(tlv_http_response_t* response) {
  if (response == nullptr) return NullArgument();
  Tlv::FreeHttpResponse(response);
  return nullptr;
}

namespace Tlv {
namespace {

// Building a std::string from a null pointer is undefined, and a record's text fields may be null,
// so null becomes an empty string.
std::string TextOf(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// Copies the texts into strings of its own, so the exception outlives the record it was made from.
Error::Error(const tlv_error_t& record)
    : rc_(record.rc), message_(TextOf(record.message)), domain_(TextOf(record.domain)), code_(TextOf(record.code)),
      httpCode_(record.httpCode) {}

// Takes ownership of the record and frees it on both paths, so the caller must not touch it
// afterwards. Null and kNoError both return normally.
void ThrowIfError(tlv_error_t* record) {
  if (record == nullptr) return;
  if (record->rc == kNoError) {
    tlv_error_free(record);
    return;
  }
  // The copy has to be made before the free; the reverse order would read released memory.
  const Error error(*record);
  tlv_error_free(record);
  throw error;
}

}  // namespace Tlv
