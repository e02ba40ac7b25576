#pragma once
// The agent-core client library's flat interface. Every function answers
// null on success or a new failure record that the caller frees with
// tlv_error_free; no exception leaves it. A null pointer among the needed
// arguments answers code 1 and does nothing else. Getters take a buffer,
// its size and a place for the needed size (the text's length + 1, always
// set); a buffer that is too small answers code 11 and stays untouched.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "agent/client/client.h"
#include "agent/errors/tlv_error.h"
#include "agent/records/http_request.h"
#include "agent/records/key_pair_functions.h"
#include "agent/records/registration_params.h"

struct tlv_client_t;

using tlv_header_callback_t = Tlv::HeaderCallback;
using tlv_body_callback_t = Tlv::BodyCallback;
using tlv_scope_callback_t = Tlv::ScopeCallback;
using tlv_retry_callback_t = Tlv::RetryCallback;

// Connects with the key pair, or with the agent's shared one when null.
// TLK_SERVERLESS holding a number other than 0 asks for the direct client.
tlv_error_t* tlv_client_new(const RsaKeyPair* pair, tlv_client_t** client);
tlv_error_t* tlv_client_free(tlv_client_t* client);
tlv_error_t* tlv_client_set_retry_policy(tlv_client_t* client, std::uint32_t timeLimitMs,
                                         tlv_retry_callback_t callback, void* userData);

tlv_error_t* tlv_client_get_access_token(tlv_client_t* client, const char* scope, char* buffer, std::size_t size,
                                         std::size_t* needed);
tlv_error_t* tlv_client_get_access_global_token(tlv_client_t* client, const char* scope, char* buffer,
                                                std::size_t size, std::size_t* needed);
tlv_error_t* tlv_client_get_client_id(tlv_client_t* client, char* buffer, std::size_t size, std::size_t* needed);
tlv_error_t* tlv_client_get_client_secret(tlv_client_t* client, char* buffer, std::size_t size, std::size_t* needed);
tlv_error_t* tlv_client_get_id(tlv_client_t* client, char* buffer, std::size_t size, std::size_t* needed);
tlv_error_t* tlv_client_get_address(tlv_client_t* client, char* buffer, std::size_t size, std::size_t* needed);
tlv_error_t* tlv_client_get_registration_server(tlv_client_t* client, char* buffer, std::size_t size,
                                                std::size_t* needed);
tlv_error_t* tlv_client_get_tenant_id(tlv_client_t* client, char* buffer, std::size_t size, std::size_t* needed);
tlv_error_t* tlv_client_get_zmq_address(tlv_client_t* client, char* buffer, std::size_t size, std::size_t* needed);
tlv_error_t* tlv_client_get_zmq_public_key(tlv_client_t* client, char* buffer, std::size_t size,
                                           std::size_t* needed);
tlv_error_t* tlv_client_is_registered(tlv_client_t* client, bool* registered);
// 1 for a registration with a management server, 0 for the cloud.
tlv_error_t* tlv_client_is_on_premises(tlv_client_t* client, std::int32_t* onPremises);
tlv_error_t* tlv_client_register_with_password(tlv_client_t* client, const char* login, const char* password,
                                               const tlv_registration_params_t* params);
tlv_error_t* tlv_client_register_with_token(tlv_client_t* client, const char* token,
                                            const tlv_registration_params_t* params);
tlv_error_t* tlv_client_unregister_with_password(tlv_client_t* client, const char* login, const char* password,
                                                 bool force);
tlv_error_t* tlv_client_unregister_with_token(tlv_client_t* client, const char* token, bool force);
tlv_error_t* tlv_client_perform_request(tlv_client_t* client, const tlv_http_request_t* request,
                                        tlv_http_response_t** response);
tlv_error_t* tlv_client_verify_auth_token(tlv_client_t* client, const char* token, std::size_t length,
                                          tlv_scope_callback_t callback, void* userData);

tlv_error_t* tlv_http_request_create(const char* method, const char* url, const void* body, std::size_t length,
                                     tlv_http_request_t** request);
tlv_error_t* tlv_http_request_free(tlv_http_request_t* request);
tlv_error_t* tlv_http_request_add_header(tlv_http_request_t* request, const char* name, const char* value);
tlv_error_t* tlv_http_response_get_status(const tlv_http_response_t* response, std::int32_t* status);
tlv_error_t* tlv_http_response_for_each_header(const tlv_http_response_t* response, tlv_header_callback_t callback,
                                               void* userData);
tlv_error_t* tlv_http_response_read_body(const tlv_http_response_t* response, tlv_body_callback_t callback,
                                         void* userData);
tlv_error_t* tlv_http_response_free(tlv_http_response_t* response);

namespace Tlv {

// A failure record as an exception, for callers that prefer them.
class Error : public std::exception {
 public:
  explicit Error(const tlv_error_t& record);
  const char* what() const noexcept override { return message_.c_str(); }
  std::int32_t Rc() const noexcept { return rc_; }
  const std::string& Message() const noexcept { return message_; }
  const std::string& Domain() const noexcept { return domain_; }
  const std::string& Code() const noexcept { return code_; }
  std::int32_t HttpCode() const noexcept { return httpCode_; }

 private:
  std::int32_t rc_;
  std::string message_;
  std::string domain_;
  std::string code_;
  std::int32_t httpCode_;
};

// Null: nothing. Otherwise the record is released; a code other than 0 is
// thrown as Error.
void ThrowIfError(tlv_error_t* record);

}  // namespace Tlv
