/*
 * Puts a flat, handle-based interface over the C++ client: nullptr means success and a tlv_error_t
 * record describes a failure. A handle starts in tlv_client_new, which picks the client
 * implementation and connects it with a key pair, and ends in tlv_client_free. The calls in
 * between check their pointers first, then pass a lambda to RunClientOperation, which runs it on
 * the handle's client and turns library and standard exceptions into records. Results travel back
 * through the caller's out pointers, so these must stay valid until the call returns.
 */
#include <memory>

#include "agent/client/flat_client_handle.h"
#include "agent/client/tlv_client.h"
#include "agent/client/tlv_flat.h"
#include "agent/direct/tlv_client_direct.h"
#include "agent/text/environment_value.h"

namespace {

using Tlv::Client;
using Tlv::RunClientOperation;

// The TLK_SERVERLESS environment flag is read for each new handle, so changing it affects later
// handles and leaves existing ones on the client they were built with.
std::unique_ptr<Client> MakeInternalClient() {
  if (Tlv::EnvironmentFlagSet(L"TLK_SERVERLESS")) return std::make_unique<Tlv::TlvClientDirect>();
  return std::make_unique<Tlv::TlvClient>();
}

// Shared answer for a missing required pointer; it is given before the client is touched.
tlv_error_t* NullArgument() { return Tlv::NewError(Tlv::kNullArgument); }

// Common path of the text getters. A null buffer is refused even with a size of 0, so a caller
// asking for the needed length still has to pass a real buffer. The size itself is not checked
// here but goes on to the client. ownText matters only for bad_alloc: it keeps the exception's own
// text in place of the fixed one.
template <typename Getter>
tlv_error_t* RunGetter(tlv_client_t* client, char* buffer, std::size_t* needed, Getter getter, bool ownText = false) {
  if (client == nullptr || buffer == nullptr || needed == nullptr) return NullArgument();
  return RunClientOperation(*client, getter, ownText);
}

}  // namespace

// Has its own handlers instead of RunClientOperation because creating the handle and its client
// can fail too, before there is anything to run an operation on. The pair is not checked here; it
// goes to ConnectWithKeyPair as given.
tlv_error_t* tlv_client_new(const RsaKeyPair* pair, tlv_client_t** client) {
  if (client == nullptr) return NullArgument();
  Tlv::TlvLog(Tlv::kLogInf, "trying to connect using rsa key pair");
  try {
    // The unique_ptr owns the half-built handle, so a throw while creating or connecting the
    // client frees both. The caller's pointer is written by release() only after the connect has
    // succeeded and stays untouched on failure.
    auto handle = std::make_unique<tlv_client_t>();
    handle->client = MakeInternalClient();
    handle->client->ConnectWithKeyPair(pair);
    *client = handle.release();
    Tlv::TlvLog(Tlv::kLogInf, "connection succeeded");
    return nullptr;
  } catch (const Tlv::TlvErrorException& error) {
    Tlv::LogTlvError(error);
    return Tlv::NewError(error);
  } catch (const std::bad_alloc& error) {
    Tlv::TlvLog(Tlv::kLogErr, std::string("allocation has failed: ") + error.what());
    return Tlv::NewError(Tlv::kNoMemory, error.what());
  } catch (const std::exception& error) {
    Tlv::TlvLog(Tlv::kLogErr, std::string("internal error has occured: ") + error.what());
    return Tlv::NewError(Tlv::kInternalError, error.what());
  }
}

// Deleting the handle destroys the client it owns through its unique_ptr. The handle must not be
// used afterwards. Unlike C's free, a null handle is answered with an error.
tlv_error_t* tlv_client_free(tlv_client_t* client) {
  if (client == nullptr) return NullArgument();
  delete client;
  return nullptr;
}

// The callback and userData are passed on without a null check; only the handle is required.
tlv_error_t* tlv_client_set_retry_policy(tlv_client_t* client, std::uint32_t timeLimitMs,
                                         tlv_retry_callback_t callback, void* userData) {
  if (client == nullptr) return NullArgument();
  return RunClientOperation(*client, [&](Client& c) { c.SetRetryPolicy(Tlv::RetryPolicy{timeLimitMs, callback, userData}); });
}

// Scope is not among the checked pointers and reaches the client as given, null included. The
// final true asks for the exception's own text on bad_alloc, unlike the other getters here.
tlv_error_t* tlv_client_get_access_token(tlv_client_t* client, const char* scope, char* buffer, std::size_t size,
                                         std::size_t* needed) {
  return RunGetter(
      client, buffer, needed, [&](Client& c) { c.GetAccessToken(buffer, scope, size, needed); }, true);
}

tlv_error_t* tlv_client_get_access_global_token(tlv_client_t* client, const char* scope, char* buffer,
                                                std::size_t size, std::size_t* needed) {
  return RunGetter(client, buffer, needed, [&](Client& c) { c.GetAccessGlobalToken(buffer, scope, size, needed); });
}

// Stamps out the getters that need nothing but the buffer triple. For example, the GetId line
// becomes tlv_client_get_id, whose lambda calls c.GetId(buffer, size, needed). The macro is
// undefined right after its last use so the name does not leak further.
#define TLV_GETTER(function, operation)                                                               \
  tlv_error_t* function(tlv_client_t* client, char* buffer, std::size_t size, std::size_t* needed) { \
    return RunGetter(client, buffer, needed, [&](Client& c) { c.operation(buffer, size, needed); });  \
  }

TLV_GETTER(tlv_client_get_client_id, GetClientId)
TLV_GETTER(tlv_client_get_client_secret, GetClientSecret)
TLV_GETTER(tlv_client_get_id, GetId)
TLV_GETTER(tlv_client_get_address, GetAddress)
TLV_GETTER(tlv_client_get_registration_server, GetRegistrationServer)
TLV_GETTER(tlv_client_get_tenant_id, GetTenantId)
TLV_GETTER(tlv_client_get_zmq_address, GetZmqAddress)
TLV_GETTER(tlv_client_get_zmq_public_key, GetZmqPublicKey)

#undef TLV_GETTER

tlv_error_t* tlv_client_is_registered(tlv_client_t* client, bool* registered) {
  if (client == nullptr || registered == nullptr) return NullArgument();
  // If IsRegistered throws, the assignment does not happen and the caller's flag keeps its old
  // value, so the returned record has to be checked before the flag is read.
  return RunClientOperation(*client, [&](Client& c) { *registered = c.IsRegistered(); });
}

tlv_error_t* tlv_client_is_on_premises(tlv_client_t* client, std::int32_t* onPremises) {
  if (client == nullptr || onPremises == nullptr) return NullArgument();
  // Inverts the client's answer: a cloud registration gives 0, anything else gives 1.
  return RunClientOperation(*client, [&](Client& c) { *onPremises = c.IsCloudRegistration() ? 0 : 1; });
}

tlv_error_t* tlv_client_register_with_password(tlv_client_t* client, const char* login, const char* password,
                                               const tlv_registration_params_t* params) {
  // params is tested before params->server, and the short-circuit keeps a null params from being
  // dereferenced. The server is the one member required here; the rest of params goes on
  // unchecked.
  if (client == nullptr || params == nullptr || params->server == nullptr || login == nullptr || password == nullptr) {
    return NullArgument();
  }
  return RunClientOperation(*client, [&](Client& c) { c.RegisterWithPassword(login, password, params); });
}

tlv_error_t* tlv_client_register_with_token(tlv_client_t* client, const char* token,
                                            const tlv_registration_params_t* params) {
  if (client == nullptr || params == nullptr || params->server == nullptr || token == nullptr) return NullArgument();
  return RunClientOperation(*client, [&](Client& c) { c.RegisterWithToken(token, params); });
}

tlv_error_t* tlv_client_unregister_with_password(tlv_client_t* client, const char* login, const char* password,
                                                 bool force) {
  if (client == nullptr || login == nullptr || password == nullptr) return NullArgument();
  return RunClientOperation(*client, [&](Client& c) { c.UnregisterWithPassword(login, password, force); });
}

tlv_error_t* tlv_client_unregister_with_token(tlv_client_t* client, const char* token, bool force) {
  if (client == nullptr || token == nullptr) return NullArgument();
  return RunClientOperation(*client, [&](Client& c) { c.UnregisterWithToken(token, force); });
}

tlv_error_t* tlv_client_perform_request(tlv_client_t* client, const tlv_http_request_t* request,
                                        tlv_http_response_t** response) {
  if (client == nullptr || request == nullptr || response == nullptr) return NullArgument();
  // The request is lent for the duration of the call. The client writes the response pointer
  // itself, and a response received this way is released with tlv_http_response_free.
  return RunClientOperation(*client, [&](Client& c) { c.PerformRequest(*request, response); });
}

tlv_error_t* tlv_client_verify_auth_token(tlv_client_t* client, const char* token, std::size_t length,
                                          tlv_scope_callback_t callback, void* userData) {
  // length and userData are not checked; userData is handed on together with the callback.
  if (client == nullptr || token == nullptr || callback == nullptr) return NullArgument();
  return RunClientOperation(*client, [&](Client& c) { c.VerifyAuthToken(token, length, callback, userData); });
}
